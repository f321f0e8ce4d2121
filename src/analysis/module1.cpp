#include "analysis/module1.h"

#include <cmath>
#include <string>

#include "model/cell_value.h"
#include "model/failure.h"

namespace pf {

namespace {

const char* const kInputErrorMessage = "入力に誤りがあります。";

// A coordinate typed in m becomes cm; a value near the largest double
// overflows in the conversion, which is an input error like unreadable text.
double centimetres(double metres) {
    const double cm = metres * 100;
    if (!std::isfinite(cm)) throw Failure(FailureKind::NonFinite, "coordinate too large");
    return cm;
}

// The end-condition type of a member from its end codes (1 rigid, 0 pin).
int memberType(int ci, int cj) {
    if (ci == 1 && cj == 1) return 1;
    if (ci == 1 && cj == 0) return 2;
    if (ci == 0 && cj == 1) return 3;
    return 4;
}

}  // namespace

namespace {

// The last row holding any text, read once without walking the grid.
int lastRowWithText(const TextGrid& grid) {
    for (int r = grid.rowCount() - 1; r >= 1; --r) {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (!grid.cell(r, c).empty()) return r;
        }
    }
    return 0;
}

}  // namespace

Module1::Module1(Tables& tables, Desktop& desktop)
    : dispRowsShown_(lastRowWithText(tables.dispGrid)),
      forceRowsShown_(lastRowWithText(tables.forceGrid)),
      tables_(tables),
      desktop_(desktop) {}

void Module1::INPUT_ERROR() {
    desktop_.showMessage(kInputErrorMessage, Icon::Warning);
    tables_.flags.INPUT_ERR = 1;
}

bool Module1::NODE_READ() {
    try {
        // Stored before the walk: a count above 100 stays until the next
        // read although the walk fails at row 101.
        NP = wholeCellValue(tables_.NP_TEXT.text());
        TextGrid& grid = tables_.nodeGrid;
        for (int k = 1; k <= NP; ++k) {
            NODE_X(k) = centimetres(realCellValue(grid.readCell(k, 1)));
            NODE_Y(k) = centimetres(realCellValue(grid.readCell(k, 2)));
            SUP_CODE(3 * k - 2) = wholeCellValue(grid.readCell(k, 3));
            SUP_CODE(3 * k - 1) = wholeCellValue(grid.readCell(k, 4));
            SUP_CODE(3 * k) = wholeCellValue(grid.readCell(k, 5));
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

bool Module1::MEMB_READ() {
    try {
        NE = wholeCellValue(tables_.NE_TEXT.text());
        TextGrid& grid = tables_.memberGrid;
        for (int m = 1; m <= NE; ++m) {
            MEMB_NI(m) = wholeCellValue(grid.readCell(m, 1));
            MEMB_NJ(m) = wholeCellValue(grid.readCell(m, 2));
            const int ci = wholeCellValue(grid.readCell(m, 3));
            const int cj = wholeCellValue(grid.readCell(m, 4));
            MEMB_TYPE(m) = memberType(ci, cj);
            MEMB_E(m) = wholeCellValue(grid.readCell(m, 5));
            MEMB_A(m) = wholeCellValue(grid.readCell(m, 6));
            MEMB_I(m) = wholeCellValue(grid.readCell(m, 7));
        }
        return true;
    } catch (const Failure&) {
        INPUT_ERROR();
        return false;
    }
}

bool Module1::CALC_EXE() {
    desktop_.setBusyPointer(WindowName::MAIN, true);
    tables_.flags.GRID_BUSY = 1;
    const int t0 = desktop_.clock().secondsSinceMidnight();

    // Both readers run so that each table reports its own input error; a
    // solve on arrays that a failed reader left half-filled would print
    // numbers for a model nobody typed.
    const bool nodesRead = NODE_READ();
    const bool membersRead = MEMB_READ();
    bool ok = nodesRead && membersRead;
    if (ok) ok = FRAME_SOLVE();
    if (ok) DISP_SHOW();

    const int t1 = desktop_.clock().secondsSinceMidnight();
    int d = t1 - t0;
    if (d < 0) d += 86400;  // the run went past midnight
    const int minutes = d / 60;
    const int seconds = d - 60 * minutes;

    desktop_.setBusyPointer(WindowName::MAIN, false);
    if (ok) {
        desktop_.showMessage("計算時間 " + std::to_string(minutes) + "分" + std::to_string(seconds) + "秒" +
                                 "  正常終了しました。",
                             Icon::None);
    }
    tables_.flags.GRID_BUSY = 0;
    return ok;
}

}  // namespace pf
