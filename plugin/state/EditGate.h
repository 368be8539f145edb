#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace farrow
{

/*  Keeps the edits that write many values apart from a host replacing the whole
    board, whichever thread each comes on.

    An edit (undo, redo, a preset load, a slot move, a pedal change, clearing a
    source, a morph end or mode, a walk of the absolute morph) runs on the message
    thread between beginEdit and endEdit; edits nest. A replacement (a host restoring
    a project) comes on any thread, even from inside a parameter notification of an
    edit or of another replacement.

    Nothing here ever waits for another thread. JUCE notifies a parameter's
    listeners under that parameter's lock, and a host may restore from such a
    notification, so a thread that waited here could hold the lock that the thread
    it waits for needs. Instead:
    - a replacement that finds an edit or another replacement under way is parked,
      and whoever holds the gate applies it, whole, when it is done (the edit at its
      outermost end, a replacement straight after its own); a later replacement
      takes the place of one still parked;
    - an edit that finds a replacement under way does not run: it counts as made
      just before the replacement, which would have replaced what it did.
    Until a replacement has been applied, its document is the board as far as a host
    is concerned: incoming() hands it out for the host's saved state. While an edit
    runs, the board as it stood before the edit is: a load writes the values first
    and the names last, so a host reading in between would get one preset's names
    with another's values, and "Save over" in the reopened project would write the
    one board into the other's file. So the outermost edit writes the board down as it
    begins, unless it says reads may follow it (a walk of the absolute morph, which
    renames nothing and comes on every tick; a single value set under a lock).

    A replacement that fails with an exception (memory running out) lets go of the
    gate all the same, and drops what was parked behind it; the exception goes on to
    the caller of replace, or ends at the edit whose end applied it.

    The lock guards only the fields below and is never held across an edit, a
    replacement or a call out. The audio thread never comes here.
*/
class EditGate
{
public:
    using Document = std::shared_ptr<const juce::XmlElement>;

    /** Applies one document to the board, whole. Installed by the owner; called on
        the thread that holds the gate, never with the gate's lock held. */
    std::function<void (const juce::XmlElement&)> applyDocument;

    /** Writes the board as a host saves it. Installed by the owner; called on any
        thread (a host's read, an edit as it begins), never with the gate's lock held. */
    std::function<Document()> writeDocument;

    /** What a host reading the state while an edit runs gets. */
    enum class WhileEditing
    {
        boardBefore,    // the board as it stood when the outermost edit began
        boardAsItStands // as the edit has left it so far (a walk of the morph, a single value)
    };

    /** Message thread: false while a replacement is being applied, anywhere; the
        edit must then not run. */
    bool beginEdit (WhileEditing reads = WhileEditing::boardBefore);
    /** Closes an edit that beginEdit let in. The outermost close applies a
        replacement that came meanwhile. */
    void endEdit();

    /** An edit for its lifetime; false when the gate refused it. */
    class ScopedEdit
    {
    public:
        explicit ScopedEdit (EditGate& g, WhileEditing reads = WhileEditing::boardBefore)
            : gate (g), entered (g.beginEdit (reads))
        {
        }
        ~ScopedEdit()
        {
            if (! entered)
                return;
            // A destructor must not throw: a replacement applied here that fails has
            // let go of the gate and is dropped.
            try
            {
                gate.endEdit();
            }
            catch (...)
            {
            }
        }
        explicit operator bool() const noexcept { return entered; }

    private:
        EditGate& gate;
        const bool entered;
        JUCE_DECLARE_NON_COPYABLE (ScopedEdit)
    };

    /** Any thread: the board is to become this document. Applied here and now when
        the gate is free, else parked for whoever holds it. */
    void replace (std::unique_ptr<juce::XmlElement> document);

    /** Any thread: the document of a replacement that is parked or being applied,
        the newest one; null when there is none. */
    Document incoming() const;

    /** Any thread: the board as a host saves it, whole: the newest replacement
        parked or being applied; else, while an edit runs, the board from before it;
        else what writeDocument makes of the board, made while neither a replacement
        was applied nor an edit began (and made again when one did). It neither waits
        nor holds a replacement or an edit up: a host reading the state on one thread
        must not keep another from restoring, nor apply that restore on the thread
        that reads, nor wait for the message thread. */
    Document read() const;

private:
    /** Applies what is parked until nothing is, then lets go of the gate. The
        calling thread holds the gate for replacing. */
    void applyParked();

    mutable std::mutex lock;
    int edits = 0;
    bool replacing = false;
    Document parked;           // waits for the gate
    Document applying;         // being applied now
    Document boardBeforeEdit;  // the board as the running edit found it, for reads
    uint64_t started = 0;      // replacements that have begun to be applied, ever
    uint64_t editsKeeping = 0; // outermost edits that kept the board before them, ever
};

} // namespace farrow
