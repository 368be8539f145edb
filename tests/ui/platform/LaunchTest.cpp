// Starting desktop helpers: the arguments reach the program as they stand (no shell
// reads them) and every child is collected once it ends.

#include "ui/platform/Launch.h"
#include "tests/MessageLoop.h"
#include "tests/plugin/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace farrow::test
{
namespace
{
    using namespace farrow::ui;

    class LaunchTest : public ::testing::Test
    {
    protected:
        TempHome home;
        juce::ScopedJuceInitialiser_GUI gui;
    };

    TEST_F (LaunchTest, ArgumentsArePassedAsTheyStandWithoutAShell)
    {
        // A shell would expand the variable and the command, and split at the quotes.
        const auto name = juce::String ("a \"b\" 'c' $HOME `echo x` $(echo y); z &");
        const auto path = home.home.getChildFile (name);

        const int pid = launch::startDetached ({ "touch", path.getFullPathName() });
        ASSERT_GT (pid, 0);
        pumpMessagesUntil (hangMs, [] { return launch::running() == 0; });

        EXPECT_TRUE (path.existsAsFile());
        EXPECT_EQ (home.home.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    TEST_F (LaunchTest, EveryChildIsCollectedWhenItEnds)
    {
        const int first = launch::startDetached ({ "true" });
        const int second = launch::startDetached ({ "sleep", "0.2" });
        ASSERT_GT (first, 0);
        ASSERT_GT (second, 0);

        pumpMessagesUntil (hangMs, [] { return launch::running() == 0; });
        EXPECT_EQ (launch::running(), 0);

        // Nothing is left for anyone to wait for: no zombie remains.
        for (int pid : { first, second })
        {
            errno = 0;
            EXPECT_EQ (::waitpid (pid, nullptr, WNOHANG), -1) << pid;
            EXPECT_EQ (errno, ECHILD) << pid;
        }
    }

    TEST_F (LaunchTest, AProgramThatIsNotThereStartsNothing)
    {
        EXPECT_EQ (launch::startDetached ({ "farrowdeck-no-such-program" }), -1);
        EXPECT_EQ (launch::startDetached ({}), -1);
        EXPECT_EQ (launch::running(), 0);
    }

} // namespace
} // namespace farrow::test
