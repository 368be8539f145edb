// The plug-in's editor as a host opens it: the host's own window holds the plug-in's
// view (JUCE's VST3 and LV2 hosting embed it as a child window), while audio runs on
// a thread of its own. Needs the virtual display with its window manager that
// scripts/test.sh provides; without a display these tests are skipped.

#include "tests/host/HostWindow.h"

#include <cmath>

using namespace farrow::host;

namespace
{
constexpr int designWidth = 1278, designHeight = 620;

/** The UI scale the plug-in keeps in the host's project. */
double storedScale (Format format, juce::AudioPluginInstance& plugin)
{
    const auto document = innerDocumentOf (format, stateOf (plugin));
    return document != nullptr ? document->getDoubleAttribute ("uiScale", -1.0) : -1.0;
}

using EditorInHostWindow = HostTest;

TEST_P (EditorInHostWindow, OpensResizesWithinTheLimitsAndClosesWhileAudioRuns)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display: run it through scripts/test.sh or scripts/with-display.sh";
    passOverWindowErrors();

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    const AudioRunning audio (*plugin);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        HostWindow window (*editor);
        pumpMessagesUntil (hangMs, [&] { return editor->isShowing() && editor->getWidth() == designWidth; });
        EXPECT_EQ (editor->getWidth(), designWidth);
        EXPECT_EQ (editor->getHeight(), designHeight);

        // The host asks for other sizes. The plug-in keeps its window within its limits
        // and its aspect ratio and keeps the scale (width / 1278) in the host's project.
        // A VST3 host asks the plug-in first and takes the size it answers; an LV2 host
        // keeps its own size and the plug-in's view fits itself inside.
        struct Case
        {
            int width, height;
            double scale; // what the plug-in keeps
        };
        const Case cases[] = {
            { 1470, 713, 1470.0 / designWidth }, // 115 %
            { 3000, 1500, 1.6 },                 // beyond the largest: 2044 wide
            { 400, 200, 767.0 / designWidth },   // below the smallest: 767 x 372
            { 0, 0, 767.0 / designWidth },       // none at all
            { -10, -10, 767.0 / designWidth },   // negative
            { 958, 465, 958.0 / designWidth },   // 75 %
        };
        for (const auto& c : cases)
        {
            editor->setSize (c.width, c.height);
            pumpMessagesUntil (hangMs,
                               [&]
                               {
                                   const bool kept = std::abs (storedScale (format(), *plugin) - c.scale) <= 0.0015;
                                   const double w = editor->getWidth(), h = editor->getHeight();
                                   return kept
                                          && (format() != Format::vst3
                                              || (w >= 767 && w <= 2044 && h >= 372 && h <= 992
                                                  && std::abs (w / h - 1278.0 / 620.0) <= 0.01));
                               });
            EXPECT_NEAR (storedScale (format(), *plugin), c.scale, 0.0015) << c.width << " x " << c.height;
            if (format() == Format::vst3)
            {
                EXPECT_GE (editor->getWidth(), 767);
                EXPECT_LE (editor->getWidth(), 2044);
                EXPECT_GE (editor->getHeight(), 372);
                EXPECT_LE (editor->getHeight(), 992);
                EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1278.0 / 620.0, 0.01);
            }
        }
    }
    pumpMessagesFor (200);

    // The audio never stopped, and a second editor opens at the kept scale.
    const int blocksBefore = audio.blocks();
    pumpMessagesUntil (hangMs, [&] { return audio.blocks() > blocksBefore; });
    EXPECT_GT (audio.blocks(), blocksBefore);

    std::unique_ptr<juce::AudioProcessorEditor> again (plugin->createEditorIfNeeded());
    ASSERT_NE (again, nullptr);
    {
        HostWindow window (*again);
        pumpMessagesUntil (hangMs, [&] { return again->isShowing() && again->getWidth() < designWidth; });
        EXPECT_NEAR (again->getWidth(), 958, 2);
    }
    again.reset();
    pumpMessagesFor (100);
}

FARROW_FOR_EACH_FORMAT (EditorInHostWindow);

} // namespace
