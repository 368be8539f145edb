#pragma once

#include "ui/board/BoardView.h"
#include "ui/look/LookAndFeel.h"
#include "ui/platform/HostWindow.h"
#include "ui/platform/MenuBarKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class FarrowdeckAudioProcessor;

/*  The plug-in's window, the editor the host asks for. It shows the board view scaled
    from the design size of 1278 x 620 to whatever size the host or the user gives the
    window (at a fixed aspect ratio, 0.6 to 1.6 times the design size), and looks
    after what belongs to the window as a whole: the shared look and feel, the tooltip
    window and the tooltips switch, the size limits and the corner resizer, the scale
    the processor keeps in the host's project, the keys (Escape, undo, redo), the
    options menu, the message dialogs that fill the window, the keys it leaves to the
    host (orvo::host::MenuBarKeys) and the size it tells a host window that embeds
    it (orvo::host::WindowSize).

    Owns the board view and the tooltip window; shares the look and feel with every
    other open editor of the process. Message thread only.
*/
class FarrowdeckAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit FarrowdeckAudioProcessorEditor (FarrowdeckAudioProcessor&);
    ~FarrowdeckAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    /** Scales the board view to the window and stores the scale in the processor; a
        size outside the limits is first brought within them. In the Standalone, until
        its window is on the screen, the editor keeps the size of the stored scale. */
    void resized() override;
    /** Escape closes what is open; Ctrl+Z undoes, Shift+Ctrl+Z redoes (Cmd on macOS).
        While a text box inside has the keyboard, every key that reaches the editor
        is the box's and goes no further. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Keeps menuBarKeys registered on the current parent, and the host window's
        size hints at the editor's size. */
    void parentHierarchyChanged() override;
    /** Seen for every press in the window, and when the keyboard comes into the
        window: a control that took the keyboard gives it back to the editor at once;
        only text boxes keep it. */
    void mouseDown (const juce::MouseEvent&) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    /** The window got the keyboard back: a text box being typed into gets it. */
    void focusGained (FocusChangeType) override;

    /** Closes every open label editor at or below c without committing its text. */
    static void discardTextEditing (juce::Component& c);

    /** The options menu: the version, Size, Tooltips, Colours... and the maker's site. */
    juce::PopupMenu makeOptionsMenu();
    /** Shows the options menu at target, inside the window. */
    void showOptionsMenu (juce::Component& target);

    /** Resizes the window to scale times the design size, within the limits. */
    void setScale (float scale);

    /** The window size for a stored UI scale: the scale clamped to 0.6..1.6 (1 when it
        is not a number), times 1278 x 620, rounded to whole pixels (halves to even),
        and kept within the size limits. */
    static juce::Point<int> sizeForScale (float scale);

    /** The smallest size is 767 x 372, the width 372 takes at the aspect ratio (0.6 of
        the design size, as the scale is on opening). */
    static constexpr int minWidth = 767, maxWidth = 2044, minHeight = 372, maxHeight = 992;

    FarrowdeckAudioProcessor& processor;
    juce::SharedResourcePointer<farrow::ui::DefaultLookAndFeelScope> lookAndFeel;
    FarrowdeckContent content;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow; // exists while the tooltips switch is on
    orvo::host::MenuBarKeys menuBarKeys;
    juce::WeakReference<juce::Component> keysParent; // where menuBarKeys listens, or null
    orvo::host::WindowSize windowSize { *this };

private:
    void takeKeyboardFromControls();
    /** The text box inside that is being typed into, or null. */
    juce::TextEditor* textBeingEdited();
    /** The last text box that kept the keyboard (takeKeyboardFromControls). */
    juce::Component::SafePointer<juce::TextEditor> lastTextBox;
    bool fitting = false; // bringing a size a host set within the limits
    /** Creates or deletes the tooltip window to match the tooltips switch. */
    void syncTooltipWindow();
    void setLimits();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FarrowdeckAudioProcessorEditor)
};
