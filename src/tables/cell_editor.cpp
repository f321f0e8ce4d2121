#include "tables/cell_editor.h"

#include <algorithm>

#include "tables/failure.h"

namespace pf {

void editorStore(TextGrid& grid, const std::string& boxText) { grid.setText(boxText); }

EditorKeyResult editorKeyDown(TextGrid& grid, int keyCode, const std::string& boxText, bool ctrl) {
    if (keyCode != kKeyEnter && keyCode != kKeyLeft && keyCode != kKeyUp && keyCode != kKeyRight &&
        keyCode != kKeyDown && keyCode != kKeyHome && keyCode != kKeyEnd) {
        return EditorKeyResult::NotHandled;
    }
    editorStore(grid, boxText);
    const int lastCol = grid.colCount() - 1;
    try {
        switch (keyCode) {
            case kKeyEnter:
                if (grid.col() < lastCol) {
                    grid.setCol(grid.col() + 1);
                } else {
                    // Refused in the last row before anything moves.
                    grid.setRow(grid.row() + 1);
                    grid.setCol(1);
                }
                break;
            case kKeyRight: grid.setCol(grid.col() + 1); break;
            case kKeyLeft:
                if (grid.col() > 1) grid.setCol(grid.col() - 1);
                break;
            case kKeyUp:
                if (grid.row() > 1) grid.setRow(grid.row() - 1);
                break;
            case kKeyDown: grid.setRow(grid.row() + 1); break;
            case kKeyHome:
                if (ctrl) {
                    grid.moveTo(1, 1);
                } else {
                    grid.setCol(1);
                }
                break;
            case kKeyEnd:
                if (ctrl) {
                    grid.moveTo(lastFilledRow(grid), lastCol);
                } else {
                    grid.setCol(lastCol);
                }
                break;
        }
    } catch (const Failure&) {
        return EditorKeyResult::Refused;
    }
    return EditorKeyResult::Moved;
}

int lastFilledRow(const TextGrid& grid) {
    for (int r = grid.rowsInUse(); r > 1; --r) {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (!grid.cell(r, c).empty()) return r;
        }
    }
    return 1;
}

namespace {

// One line of a block, split at its tabs.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.emplace_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

std::vector<std::vector<std::string>> pastedBlock(std::string_view text) {
    // A spreadsheet ends every row it copies with a line break, a single
    // cell included ("12.5\n"): that last break ends a row, it starts none.
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    std::vector<std::vector<std::string>> rows;
    for (;;) {
        const auto end = text.find_first_of("\r\n");
        rows.push_back(splitFields(text.substr(0, end)));
        if (end == std::string_view::npos) return rows;
        // CR LF (Windows), LF (Linux) and a lone CR (older Macs) each end one row.
        const std::size_t skip = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        text.remove_prefix(end + skip);
    }
}

bool isBlock(std::string_view text) {
    const auto block = pastedBlock(text);
    return block.size() > 1 || block.front().size() > 1;
}

PasteFit pasteFit(const TextGrid& grid, const std::vector<std::vector<std::string>>& block) {
    PasteFit fit;
    fit.rows = static_cast<int>(block.size());
    for (const auto& row : block) fit.cols = std::max(fit.cols, static_cast<int>(row.size()));
    const int roomRows = grid.rowCount() - grid.row();
    const int roomCols = grid.colCount() - grid.col();
    fit.rowsLeftOut = std::max(0, fit.rows - roomRows);
    fit.colsLeftOut = std::max(0, fit.cols - roomCols);
    return fit;
}

std::string pasteLeftOutMessage(const TextGrid& grid, const PasteFit& fit) {
    std::string text;
    const auto part = [&text](int pasted, int leftOut, int most, const char* unit) {
        if (leftOut == 0) return;
        if (!text.empty()) text += '\n';
        text += "貼り付けた " + std::to_string(pasted) + " " + unit + "のうち " + std::to_string(leftOut) + " " + unit +
                "は表に入りません（最大 " + std::to_string(most) + " " + unit + "）。";
    };
    part(fit.rows, fit.rowsLeftOut, grid.rowCount() - 1, "行");
    part(fit.cols, fit.colsLeftOut, grid.colCount() - 1, "列");
    return text;
}

PasteFit pasteBlock(TextGrid& grid, const std::vector<std::vector<std::string>>& block,
                    const std::function<void(int)>& rowsDone) {
    // About 5 ms of a paste with the windows shown.
    constexpr std::size_t kRowsPerBlock = 250;
    const PasteFit fit = pasteFit(grid, block);
    const int top = grid.row();
    const int left = grid.col();
    for (std::size_t first = 0; first < block.size(); first += kRowsPerBlock) {
        {
            const TextGrid::Walk walk(grid);
            for (std::size_t i = first; i < block.size() && i < first + kRowsPerBlock; ++i) {
                const int r = top + static_cast<int>(i);
                if (r >= grid.rowCount()) break;
                for (std::size_t j = 0; j < block[i].size(); ++j) {
                    const int c = left + static_cast<int>(j);
                    if (c >= grid.colCount()) break;
                    grid.writeCell(r, c, block[i][j]);
                }
            }
        }
        if (rowsDone) rowsDone(static_cast<int>(std::min(block.size(), first + kRowsPerBlock)));
    }
    grid.moveTo(top, left);
    return fit;
}

void emptyCells(TextGrid& grid, int top, int left, int bottom, int right) {
    const TextGrid::Walk walk(grid);
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (!grid.cell(r, c).empty()) grid.writeCell(r, c, "");
        }
    }
    grid.moveTo(top, left);
}

std::string copiedBlock(const TextGrid& grid, int top, int left, int bottom, int right) {
    std::string text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left) text += '\t';
            text += grid.cell(r, c);
        }
        text += '\n';
    }
    return text;
}

}  // namespace pf
