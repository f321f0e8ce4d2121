/*
 * Stores a grid's cells in blocks of 64 rows, each made on first use, and moves its current cell.
 * The constructor splits the format into headings and label items. labelSlot fills a whole label
 * block from those items or from row numbers the first time any of its rows is touched; slot makes
 * a data block when one of its cells is first written. cell reads through find, so a read never
 * makes a data block. setRow, setCol and setText raise signals only on a real change.
 */
#include "tables/text_grid.h"

#include <utility>

#include "tables/failure.h"

namespace pf {

namespace {

// Yields at least one item: an empty input or a trailing separator gives an empty last item.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> items;
    for (;;) {
        const auto pos = s.find(sep);
        items.push_back(s.substr(0, pos));
        if (pos == std::string_view::npos) return items;
        s.remove_prefix(pos + 1);
    }
}

}  // namespace

std::string rowLabel(int k) { return ' ' + std::to_string(k) + ' '; }

TextGrid::TextGrid(int rows, int cols, std::string_view format, RowLabels labels)
    : rows_(rows),
      cols_(cols),
      numbering_(labels),
      blocks_(static_cast<std::size_t>((rows + kBlockRows - 1) / kBlockRows)),
      labelBlocks_(blocks_.size()) {
    const auto semicolon = format.find(';');
    if (semicolon != std::string_view::npos) {
        for (const std::string_view item : split(format.substr(semicolon + 1), '|')) {
            // Items beyond the row count are dropped.
            if (static_cast<int>(labelItems_.size()) == rows_) break;
            labelItems_.emplace_back(item);
        }
    }
    // The corner is the heading row's first item until a label item says
    // otherwise.
    const auto headings = split(format.substr(0, semicolon), '|');
    for (int c = 0; c < cols_ && c < static_cast<int>(headings.size()); ++c) {
        // With label items, the first of them becomes the corner, so the heading's first item is
        // skipped.
        if (c > 0 || labelItems_.empty()) slot(0, c) = headings[static_cast<std::size_t>(c)];
    }
}

void TextGrid::check(int r, int c) const {
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_) {
        throw Failure(FailureKind::OutsideGrid, "cell outside the grid");
    }
}

std::string& TextGrid::labelSlot(int r) const {
    Block& block = labelBlocks_[static_cast<std::size_t>(r / kBlockRows)];
    if (!block) {
        block = std::make_unique<std::string[]>(kBlockRows);
        const int first = r / kBlockRows * kBlockRows;
        // Label items come first, then numbers from row 1; row 0 stays empty unless an item fills
        // it.
        for (int k = first; k < first + kBlockRows && k < rows_; ++k) {
            std::string& label = block[static_cast<std::size_t>(k - first)];
            if (k < static_cast<int>(labelItems_.size())) {
                label = labelItems_[static_cast<std::size_t>(k)];
            } else if (numbering_ == RowLabels::Numbered && k >= 1) {
                label = rowLabel(k);
            }
        }
    }
    return block[static_cast<std::size_t>(r % kBlockRows)];
}

const std::string* TextGrid::find(int r, int c) const {
    if (c == 0) return &labelSlot(r);
    const Block& block = blocks_[static_cast<std::size_t>(r / kBlockRows)];
    if (!block) return nullptr;
    // With 10 columns, row 130, column 3 is block 2, index 2 × 9 + 2 = 20; labels take no room
    // here.
    return &block[static_cast<std::size_t>(r % kBlockRows) * (cols_ - 1) + (c - 1)];
}

std::string& TextGrid::slot(int r, int c) {
    if (c == 0) return labelSlot(r);
    Block& block = blocks_[static_cast<std::size_t>(r / kBlockRows)];
    if (!block) block = std::make_unique<std::string[]>(static_cast<std::size_t>(kBlockRows) * (cols_ - 1));
    return block[static_cast<std::size_t>(r % kBlockRows) * (cols_ - 1) + (c - 1)];
}

void TextGrid::setRow(int r) {
    if (r < 0 || r >= rows_) {
        throw Failure(FailureKind::OutsideGrid, "row " + std::to_string(r) + " outside the grid");
    }
    // The bounds check comes first, so a failing move changes nothing.
    if (r == row_) return;
    row_ = r;
    currentCellChanged();
}

void TextGrid::setCol(int c) {
    if (c < 0 || c >= cols_) {
        throw Failure(FailureKind::OutsideGrid, "column " + std::to_string(c) + " outside the grid");
    }
    if (c == col_) return;
    col_ = c;
    currentCellChanged();
}

void TextGrid::setText(std::string text) {
    if (cell(row_, col_) == text) return;
    std::string& target = slot(row_, col_);
    // Only data cells raise the row in use; headings and labels leave it as it is.
    if (row_ > inUse_ && col_ > 0) inUse_ = row_;
    // The old text is kept so that cellTextReplaced can pass it once the cell holds the new one.
    const std::string before = std::exchange(target, std::move(text));
    cellTextReplaced(row_, col_, before);
    cellTextChanged(row_, col_);
}

const std::string& TextGrid::cell(int r, int c) const {
    check(r, c);
    static const std::string kEmpty;
    const std::string* text = find(r, c);
    return text ? *text : kEmpty;
}

}  // namespace pf
