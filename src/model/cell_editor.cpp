#include "model/cell_editor.h"

#include "model/failure.h"

namespace pf {

EditorKeyResult editorKeyDown(TextGrid& grid, int keyCode, const std::string& boxText) {
    if (keyCode != kKeyEnter && keyCode != kKeyLeft && keyCode != kKeyUp && keyCode != kKeyRight &&
        keyCode != kKeyDown) {
        return EditorKeyResult::NotHandled;
    }
    grid.setText(boxText);
    try {
        switch (keyCode) {
            case kKeyEnter:
            case kKeyRight: grid.setCol(grid.col() + 1); break;
            case kKeyLeft:
                if (grid.col() > 1) grid.setCol(grid.col() - 1);
                break;
            case kKeyUp:
                if (grid.row() > 1) grid.setRow(grid.row() - 1);
                break;
            case kKeyDown: grid.setRow(grid.row() + 1); break;
        }
    } catch (const Failure&) {
        return EditorKeyResult::Refused;
    }
    return EditorKeyResult::Moved;
}

}  // namespace pf
