#pragma once

#include <juce_core/juce_core.h>

/*  Starting a desktop helper program (xdg-open) without a shell and without leaving
    a zombie behind.

    The program gets its arguments as a list (posix_spawnp), so a path or address
    holding quotes, "$" or backquotes is passed on as it stands and never read by a
    shell. Its standard input and output are /dev/null. The parent never waits for
    it: a children list is polled with waitpid (WNOHANG) on the message thread, now
    and then by a timer until every child has ended, so the editor never blocks on a
    file browser that takes its time. The program starts no thread for this.

    Message thread only.
*/

namespace farrow::ui::launch
{

/** Starts argv[0], found on PATH, with the arguments argv[1..]. The process id, or -1
    when it could not be started. */
int startDetached (const juce::StringArray& argv);

/** Collects every started child that has ended; the timer calls it, tests may too. */
void reapEnded();

/** How many started children have not been collected yet. */
int running();

} // namespace farrow::ui::launch
