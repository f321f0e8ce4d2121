#pragma once

#include <QLineEdit>

#include "model/tables.h"
#include "model/text_grid.h"

namespace pf {

class GridView;

// The yellow edit box (Text1) laid over an entry grid. It follows the grid's
// current cell wherever the move comes from (a key, a click, a reader, a
// command's walk): it takes the cell's place, size and text, and the focus
// unless a command is walking the grids. Enter and the arrow keys store its
// text into the current cell and move on; see editorKeyDown.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    // initialPlace: where the box stands on its window until the current
    // cell first changes.
    CellEditor(GridView& grid, const Flags& flags, QWidget* window, const QRect& initialPlace);
    ~CellEditor() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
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

    GridView& grid_;
    TextGrid& cells_;
    const Flags& flags_;
    Signal<>::Token token_;
    Signal<int, int>::Token textToken_;
    bool placed_ = false;
    bool parked_ = false;   // its cell is out of view: the box waits outside the window
    bool storing_ = false;  // the box itself is writing the current cell
    bool selectPending_ = false;  // loaded during a command's walk, not selected yet
};

}  // namespace pf
