#pragma once

#include <string>

#include "model/text_grid.h"

namespace pf {

// Virtual key codes that the grid cell editor acts on.
enum KeyCode : int { kKeyEnter = 13, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

enum class EditorKeyResult {
    NotHandled,  // any other key: the box edits its own text, nothing is stored
    Moved,       // stored, and the current cell moved or deliberately stayed
                 // (Left in column 1, Up in row 1): focus to the grid and back,
                 // then reload the box from the current cell
    Refused,     // stored, but the grid refused a move past its last column or
                 // row: the handling ends there, the box keeps its text
};

// The editor's key-down handling: store the box text into the current cell
// exactly as typed, then move one cell as the key says. The move raises the
// grid's current-cell-changed notification, which places the box.
EditorKeyResult editorKeyDown(TextGrid& grid, int keyCode, const std::string& boxText);

}  // namespace pf
