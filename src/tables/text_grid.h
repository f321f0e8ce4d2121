#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/signal.h"

namespace pf {

// How the label column goes on past the items a format gives: empty, or
// numbered as the tables' rows are (" 1 ", " 2 ", ...).
enum class RowLabels { FromFormat, Numbered };

// The label of data row k in a numbered grid: " 12 ".
std::string rowLabel(int k);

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
    // the corner cell ends with the first label item). Numbered labels the
    // rows past the label items by their number.
    TextGrid(int rows, int cols, std::string_view format, RowLabels labels = RowLabels::FromFormat);

    int rowCount() const { return rows_; }
    int colCount() const { return cols_; }
    // Every data row past this one is empty: the last row whose data cells
    // ever held text (0 when none has). The tables have 10,000 rows and
    // more; a walk that empties or scans them stops here, so a model of a
    // hundred rows costs what it did when the tables had a hundred.
    int rowsInUse() const { return inUse_; }

    int row() const { return row_; }
    int col() const { return col_; }
    // A move outside the grid throws Failure(OutsideGrid) and leaves the
    // current cell as it was; a move to the current row or column is no change.
    void setRow(int r);
    void setCol(int c);

    const std::string& text() const { return cell(row_, col_); }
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

    // A command's walk over many cells. While one lives the grid raises
    // every signal as it always has, cell by cell, so the core's listeners
    // (the undo history, a test following the walk) see each step; a view
    // may instead note that it is behind and catch up once, at walkEnded.
    // Following a walk of 280,000 cells step by step moved the view's
    // current index and the cell editor's box 280,000 times (four
    // microseconds each, over a second for the largest model), for a state
    // nobody sees before the walk is over. Walks nest; the outermost ends.
    class Walk {
    public:
        explicit Walk(TextGrid& grid) : grid_(grid) { ++grid_.walks_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (--grid_.walks_ == 0) grid_.walkEnded();
        }

    private:
        TextGrid& grid_;
    };
    bool walking() const { return walks_ > 0; }
    Signal<> walkEnded;

    Signal<> currentCellChanged;
    Signal<int, int> cellTextChanged;  // row, column
    // The same change, raised just before cellTextChanged, with the text the
    // cell held before it: what an undo puts back.
    Signal<int, int, const std::string&> cellTextReplaced;  // row, column, the text before

private:
    // The data cells (and the headings of row 0) live in blocks of rows,
    // each made when one of its cells is first given text: a cell of a
    // block never made reads as empty. The labels of column 0 live in
    // blocks of their own, each made when one of its labels is first read
    // or written, so a grid of 20,000 rows costs no more to make than one
    // of a hundred.
    static constexpr int kBlockRows = 64;
    using Block = std::unique_ptr<std::string[]>;
    void check(int r, int c) const;
    const std::string* find(int r, int c) const;
    std::string& slot(int r, int c);
    std::string& labelSlot(int r) const;

    int rows_;
    int cols_;
    int row_ = 1;
    int col_ = 1;
    int inUse_ = 0;
    int walks_ = 0;
    RowLabels numbering_;
    std::vector<std::string> labelItems_;  // from the format
    std::vector<Block> blocks_;
    mutable std::vector<Block> labelBlocks_;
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
