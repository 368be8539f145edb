#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/*  Starting a desktop helper program (xdg-open) from inside a host, as a process of
    its own that takes nothing of the host with it.

    The program gets its arguments as a list (posix_spawnp), so a path or address
    holding quotes, "$" or backquotes is passed on as it stands and never read by a
    shell. It starts with standard input and output on /dev/null, every other
    descriptor of the host closed (audio devices, sockets, lock files), every signal
    at its default disposition, an empty signal mask, and a session of its own, so
    that it may outlive the host and a signal to the host's terminal or process group
    does not reach it.

    It is no child of the host: a short-lived middle process, forked for each start,
    starts it and ends, so the program is handed to the system's reaper and this code
    never waits on a process id that the host may own (a host collecting its children
    itself could have reused it). The middle process is known by a pidfd, so waiting
    for it can only ever collect that process, even when the host collects it first.
    While the middle process lives it holds none of the host's descriptors but the
    pipe that tells how the start went: whether the program could be started (told
    at once) and, when it ends within a few seconds, its exit status, which a timer on
    the message thread reads. A helper that finds nothing to hand the job to ends so,
    with a failure status.

    Message thread only. Linux; elsewhere nothing is started.
*/

namespace farrow::ui::launch
{

/** How long after its start a program's failure is still told, in milliseconds. */
constexpr int earlyEndMs = 5000;

/** Starts argv[0], found on PATH, with the arguments argv[1..]. False when it could
    not be started (not found, not runnable, no process to be had). When it started
    and failed is set, failed is called later, once, on the message thread if the
    program ends with a status other than 0 within watchMs. */
bool startDetached (const juce::StringArray& argv, std::function<void()> failed = {}, int watchMs = earlyEndMs);

/** How many started programs are still watched for an early failure. */
int watching();

} // namespace farrow::ui::launch
