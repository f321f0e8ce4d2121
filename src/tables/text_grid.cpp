#include "tables/text_grid.h"

#include <utility>

#include "tables/failure.h"

namespace pf {

namespace {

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

TextGrid::TextGrid(int rows, int cols, std::string_view format)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * cols) {
    const auto semicolon = format.find(';');
    const auto headings = split(format.substr(0, semicolon), '|');
    for (int c = 0; c < cols_ && c < static_cast<int>(headings.size()); ++c) {
        cells_[index(0, c)] = headings[c];
    }
    if (semicolon != std::string_view::npos) {
        const auto labels = split(format.substr(semicolon + 1), '|');
        for (int r = 0; r < rows_ && r < static_cast<int>(labels.size()); ++r) {
            cells_[index(r, 0)] = labels[r];
        }
    }
}

void TextGrid::setRow(int r) {
    if (r < 0 || r >= rows_) {
        throw Failure(FailureKind::OutsideGrid, "row " + std::to_string(r) + " outside the grid");
    }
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
    std::string& cell = cells_[index(row_, col_)];
    if (cell == text) return;
    const std::string before = std::exchange(cell, std::move(text));
    cellTextReplaced(row_, col_, before);
    cellTextChanged(row_, col_);
}

const std::string& TextGrid::cell(int r, int c) const {
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_) {
        throw Failure(FailureKind::OutsideGrid, "cell outside the grid");
    }
    return cells_[index(r, c)];
}

}  // namespace pf
