// The plug-in's entry point: every format's wrapper makes its processor here. It
// lies in the editor's layer so that the processor it makes opens the board editor.
#include "plugin/PluginProcessor.h"
#include "ui/board/PluginEditor.h"

namespace
{
juce::AudioProcessorEditor* makeBoardEditor (FarrowdeckAudioProcessor& processor)
{
    return new FarrowdeckAudioProcessorEditor (processor);
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    FarrowdeckAudioProcessor::editorFactory.store (&makeBoardEditor);
    return new FarrowdeckAudioProcessor();
}
