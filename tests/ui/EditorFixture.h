#pragma once

// The fixtures of the editor tests. See tests/ui/Harness.h. The test's thread is
// JUCE's message thread; a fixture owns its processor, home folder and look and feel.

#include "tests/MessageLoop.h"
#include "tests/plugin/TempHome.h"

#include "plugin/PluginProcessor.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/Theme.h"

#include <gtest/gtest.h>

namespace farrow::test
{

/** The theme at its initial colours while it lives and again afterwards, as in a new
    process (generation is left as it is: it only ever grows). */
struct InitialTheme
{
    InitialTheme() { reset(); }
    ~InitialTheme() { reset(); }

    static void reset() { ui::theme::setBackground (ui::theme::defaultBackground, ui::theme::defaultPanels); }
};

/*  A fresh home folder (made before JUCE starts, so the preferences file and the
    user's folders are the test's own), the theme at its initial colours, JUCE's GUI
    and a real processor. No look and feel of ours: for the tests that make it.
*/
class GuiFixture : public ::testing::Test
{
protected:
    TempHome home;
    InitialTheme initialTheme;
    juce::ScopedJuceInitialiser_GUI gui;
    FarrowdeckAudioProcessor processor;

    juce::File preferencesFile() const
    {
        return home.home.getChildFile (".config/Orvo Works/Farrowdeck/Preferences.settings");
    }

    static void pump (int milliseconds) { pumpMessages (milliseconds); }
};

/*  GuiFixture with the editors' shared look and feel installed, as an open editor holds
    it: the default look and feel of every component the test makes.
*/
class EditorFixture : public GuiFixture
{
protected:
    juce::SharedResourcePointer<ui::DefaultLookAndFeelScope> lookAndFeelScope;

    ui::LookAndFeel& lookAndFeel() { return lookAndFeelScope->get(); }
};

} // namespace farrow::test
