#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/signal.h"

namespace pf {

// A table of text cells with one heading row and one label column: the single
// source of truth for every table of the program. Commands reach a cell by
// making it the current cell (row first, then column) and reading or writing
// its text; each change of the current cell raises currentCellChanged
// synchronously, so the cell editor follows every walk.
class TextGrid {
public:
    // rows and cols include the heading row and the label column. format is
    // "heading0|heading1|...;label0|label1|...": the items before ';' fill
    // row 0 from column 0, the items after it fill column 0 from row 0 (so
    // the corner cell ends with the first label item).
    TextGrid(int rows, int cols, std::string_view format);

    int rowCount() const { return rows_; }
    int colCount() const { return cols_; }

    int row() const { return row_; }
    int col() const { return col_; }
    // A move outside the grid throws Failure(OutsideGrid) and leaves the
    // current cell as it was; a move to the current row or column is no change.
    void setRow(int r);
    void setCol(int c);

    const std::string& text() const { return cells_[index(row_, col_)]; }
    void setText(std::string text);

    // A command's step onto a cell: row first, then column, so that the
    // cell editor follows the walk exactly as it always has.
    void moveTo(int r, int c) {
        setRow(r);
        setCol(c);
    }
    const std::string& readCell(int r, int c) {
        moveTo(r, c);
        return text();
    }
    void writeCell(int r, int c, std::string text) {
        moveTo(r, c);
        setText(std::move(text));
    }

    // Direct access for views and tests; commands walk the current cell.
    const std::string& cell(int r, int c) const;

    Signal<> currentCellChanged;
    Signal<int, int> cellTextChanged;  // row, column
    // The same change, raised just before cellTextChanged, with the text the
    // cell held before it: what an undo puts back.
    Signal<int, int, const std::string&> cellTextReplaced;  // row, column, the text before

private:
    std::size_t index(int r, int c) const { return static_cast<std::size_t>(r) * cols_ + c; }

    int rows_;
    int cols_;
    int row_ = 1;
    int col_ = 1;
    std::vector<std::string> cells_;
};

// A single-line text box of the core (the count boxes): the text plus a
// change notification that the Qt edit box mirrors.
class TextBox {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) {
        if (text == text_) return;
        std::string before = std::exchange(text_, std::move(text));
        replaced(before);
        changed();
    }
    Signal<> changed;
    // The same change, raised just before changed, with the text before it.
    Signal<const std::string&> replaced;

private:
    std::string text_;
};

}  // namespace pf
