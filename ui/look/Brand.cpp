#include "ui/look/Brand.h"

#include "FarrowFonts.h"

#include <juce_events/juce_events.h>

namespace orvo::brand
{

const juce::Colour light { 0xff90a0b8 };
const juce::Colour dark { 0xff607088 };

namespace
{
    constexpr float brandKerning = 0.42f;

    /** Holds the typefaces until JUCE shuts down. A plain static would release them
        after the framework's leak counters are gone, and a Debug build reports them
        as leaked. */
    struct FontStore : private juce::DeletedAtShutdown
    {
        Fonts fonts;

        ~FontStore() override { clearSingletonInstance(); }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FontStore)
    };

    juce::Typeface::Ptr typefaceFrom (const char* data, int size)
    {
        if (data == nullptr || size <= 0)
            return nullptr;
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
} // namespace

JUCE_IMPLEMENT_SINGLETON (FontStore)

Fonts& fonts() { return FontStore::getInstance()->fonts; }

Fonts loadTypefaces()
{
    return { typefaceFrom (farrow::fonts::InterRegular_font, farrow::fonts::InterRegular_fontSize),
             typefaceFrom (farrow::fonts::InterBold_font, farrow::fonts::InterBold_fontSize) };
}

juce::Font font (float height, bool bold)
{
    const auto& faces = fonts();
    if (auto face = bold ? faces.bold : faces.regular)
        return juce::Font (face).withHeight (height).withExtraKerningFactor (brandKerning);
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain).withExtraKerningFactor (brandKerning);
}

} // namespace orvo::brand
