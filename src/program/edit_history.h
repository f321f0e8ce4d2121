#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tables/signal.h"

namespace pf {

// The texts of the model the user edits: the three entry tables and their
// counts. The result tables are the run's, never the user's.
enum class EditedText { Nodes, Members, NodeCount, MemberCount, Loads, LoadCount };

// One text changed: a cell of a table (row, col from 1), or a count (0, 0).
struct TextEdit {
    EditedText where = EditedText::Nodes;
    int row = 0;
    int col = 0;
    std::string before;
    std::string after;
    bool operator==(const TextEdit&) const = default;
};

// What the user has done to the model since it was opened, step by step,
// for 元に戻す and やり直し. A step is what one action of the user changed:
// a cell stored, a block pasted or emptied, or one count typed — "12" typed
// into 節点数 is one step back to what it held, not "1" and then "".
//
// The history only keeps the record; whoever undoes writes the texts back
// and then moves the history with stepBack or stepForward. A step recorded
// after steps were undone drops those, as every editor's undo does.
//
// The saved state is a place in the history: undoing back to it makes the
// model unchanged again, and a step recorded after undoing past it leaves
// no way back to it (only another save marks it again).
class EditHistory {
public:
    // A text stored. step is nonzero while one action stores many texts
    // (Flags::editStep): the texts of the same action are one step.
    void record(TextEdit edit, unsigned step);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // The edits of the step that undo would take back, in the order they
    // were made (undo writes them back last first); that redo would make
    // again. Only when canUndo / canRedo.
    const std::vector<TextEdit>& stepToUndo() const { return steps_[done_ - 1].edits; }
    const std::vector<TextEdit>& stepToRedo() const { return steps_[done_].edits; }
    void stepBack();
    void stepForward();

    // The steps recorded and how many of them are done (the others undone).
    std::size_t size() const { return steps_.size(); }
    std::size_t done() const { return done_; }

    // The model was saved as it stands: this place in the history is clean.
    void markClean();
    bool isClean() const { return clean_ == done_; }
    // How many steps were done when the model was saved; nothing when that
    // place was dropped.
    std::optional<std::size_t> cleanAt() const { return clean_; }
    // A model opened: nothing before it can be undone, and it is clean.
    void clear();

    Signal<> stepAdded;    // a new step on top, after the steps undone were dropped
    Signal<> moved;        // stepBack or stepForward
    Signal<> markedClean;  // markClean
    Signal<> cleared;      // clear

private:
    struct Step {
        std::vector<TextEdit> edits;
        unsigned action = 0;  // Flags::editStep of its texts, 0 for one text
    };
    // Whether edit, stored now, belongs to the step on top.
    bool joinsTop(const TextEdit& edit, unsigned step) const;

    std::vector<Step> steps_;
    std::size_t done_ = 0;
    // Where the saved model stands; none when that place was dropped.
    std::optional<std::size_t> clean_ = 0;
    // The count typed into last, while its typing goes on: each key stores
    // the box's text, and all of them are one step.
    std::optional<EditedText> typing_;
};

}  // namespace pf
