#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/text_grid.h"

namespace pf {

// Virtual key codes that the grid cell editor acts on.
enum KeyCode : int {
    kKeyEnter = 13,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
};

enum class EditorKeyResult {
    NotHandled,  // any other key: the box edits its own text, nothing is stored
    Moved,       // stored, and the current cell moved or deliberately stayed
                 // (Left in column 1, Up in row 1): focus to the grid and back,
                 // then reload the box from the current cell
    Refused,     // stored, but the grid refused a move past its last column or
                 // row: the handling ends there, the box keeps its text
};

// The editor's text becomes the current cell's text, exactly as typed (no
// conversion, no check; an empty box empties the cell). Every way of
// leaving a cell other than Escape stores through here: Enter and the
// arrows, a click on another cell, 確定終了, 戻る, closing the window and
// every command.
void editorStore(TextGrid& grid, const std::string& boxText);

// The editor's key-down handling: store the box text into the current cell
// exactly as typed, then move as the key says. The move raises the grid's
// current-cell-changed notification, which places the box.
//   Enter        one column right; from the last column (the remark) to
//                column 1 of the next row, so that a table is typed row
//                after row with Enter alone; refused in the last row
//   Right        one column right; refused in the last column
//   Left, Up     one cell; none in column 1 or row 1
//   Down         one row down; refused in the last row
//   Home, End    column 1, the last column of the row
//   Ctrl+Home    the first data cell (1, 1)
//   Ctrl+End     the last column of the last row that holds any text
EditorKeyResult editorKeyDown(TextGrid& grid, int keyCode, const std::string& boxText, bool ctrl = false);

// The last row with text in any of its data cells; 1 in an empty table.
int lastFilledRow(const TextGrid& grid);

// Pasted text as rows of cells: line breaks (CR LF, LF or CR) end rows,
// tabs end cells, and a last line break ends the last row without starting
// another. "1\t2\n3\t4\n" is {{"1", "2"}, {"3", "4"}}; "12.5\n" is {{"12.5"}}.
std::vector<std::vector<std::string>> pastedBlock(std::string_view text);
// Whether pasted text is a block of more than one cell; a single value is
// typed into the editor instead.
bool isBlock(std::string_view text);
// How much of a block pasted at the current cell lies inside the table.
struct PasteFit {
    int rows = 0, cols = 0;                // pasted: the block's rows, its widest row
    int rowsLeftOut = 0, colsLeftOut = 0;  // of those, beyond the last row / column
};
PasteFit pasteFit(const TextGrid& grid, const std::vector<std::vector<std::string>>& block);
// What the user is told about a paste that did not fit, "" when it fitted:
// 「貼り付けた 10050 行のうち 51 行は表に入りません（最大 10000 行）。」
std::string pasteLeftOutMessage(const TextGrid& grid, const PasteFit& fit);
// Fills the cells from the current cell rightwards and downwards with the
// block's texts as typed, walking the current cell; cells that would fall
// outside the table are left out. The current cell ends where it started.
// The rows go in blocks, each one walk of the grid; rowsDone, when given, is
// told the rows pasted so far after each, for a desktop to repaint between.
PasteFit pasteBlock(TextGrid& grid, const std::vector<std::vector<std::string>>& block,
                    const std::function<void(int)>& rowsDone = {});

// Empties the data cells top..bottom, left..right, walking the current cell;
// it ends on the block's first cell (top, left).
void emptyCells(TextGrid& grid, int top, int left, int bottom, int right);

// The data cells top..bottom, left..right as a spreadsheet copies them:
// cells separated by tabs, every row ended by a line break.
std::string copiedBlock(const TextGrid& grid, int top, int left, int bottom, int right);

}  // namespace pf
