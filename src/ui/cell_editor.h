#pragma once

#include <QLineEdit>

#include "tables/desktop.h"
#include "tables/tables.h"
#include "tables/text_grid.h"

namespace pf {

class GridView;

// The yellow edit box (Text1) laid over an entry grid. It follows the grid's
// current cell wherever the move comes from (a key, a click, a reader, a
// command's walk): it takes the cell's place, size and text, and the focus
// unless a command is walking the grids. Whatever way the user leaves the
// cell, other than Escape, its text is stored there first; see editorStore.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    // initialPlace: where the box stands on its window until the current
    // cell first changes. editsDue is raised before every command: the box
    // stores what it holds.
    // A paste that does not fit is told through desktop.
    CellEditor(GridView& grid, Flags& flags, Signal<>& editsDue, Desktop& desktop, QWidget* window,
               const QRect& initialPlace);
    ~CellEditor() override;

    // Stores the box's text into the current cell as Enter does, an open
    // input-method composition committed into the box first.
    void storeEdit();
    // Ends an open input-method composition in this box, as if the user had
    // confirmed it: its text stays here and goes nowhere else.
    void settleComposition();
    // The window was shown again: the keys go to the box, over its cell.
    void takeKeys();
    // Pastes the clipboard: a block fills the cells from the current one, a
    // single value is typed into the box.
    void pasteClipboard();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The wheel over the box scrolls the grid under it.
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeAndLoad();
    // Shows the current cell's text, selected so that typing replaces it.
    void load();
    void selectLoaded();
    // Keeps the box over its cell when the cells move under it (a scroll),
    // and parks it out of sight while the cell is.
    void followCell();
    // Typing into a parked box first brings its cell back into view.
    void comeIntoView();
    // Ctrl+C with a block of cells selected in the grid copies the block.
    bool copyBlock();
    // Delete with a block of cells selected empties the block.
    bool emptyBlock();

    GridView& grid_;
    TextGrid& cells_;
    Flags& flags_;
    Signal<>& editsDue_;
    Desktop& desktop_;
    Signal<>::Token token_;
    Signal<int, int>::Token textToken_;
    Signal<>::Token walkToken_;
    bool placePending_ = false;  // a command's walk moved the current cell
    bool loadPending_ = false;   // ... or wrote the one the box stands on
    Signal<>::Token dueToken_;
    bool placed_ = false;
    bool parked_ = false;         // its cell is out of view: the box waits outside the window
    bool storing_ = false;        // the box itself is writing the current cell
    bool selectPending_ = false;  // loaded during a command's walk, not selected yet
};

}  // namespace pf
