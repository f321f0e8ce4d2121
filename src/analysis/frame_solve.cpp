#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/gauss_elimination.h"
#include "analysis/module1.h"
#include "model/cell_value.h"
#include "model/failure.h"
#include "model/number_format.h"

namespace pf {

namespace {

const char* const kSupportMessage = "全ての支持条件を0、又は1には出来ません。";
const char* const kZeroLengthMessage = "部材長を0には出来ません。";
const char* const kUnstableMessage = "不安定架構です。";

// Two coinciding end nodes: reported with their own message, unlike every
// other failure of the solve.
struct ZeroLengthMember {};

constexpr int kSkStride = Array2<double, 0, 6, 0, 6>::stride;

void checkFinite(double v, const char* what) {
    if (!std::isfinite(v)) throw Failure(FailureKind::NonFinite, std::string(what) + " is not finite");
}

}  // namespace

// GK's profile over equations 1..N and any number a member reaches beyond
// them (a support code other than 0 or 1 is numbered twice): each row from
// the first to the last equation of the members on it. Members that the
// assembly will reject are left out; it stops at them before their turn.
void Module1::shapeGK(int N) {
    std::vector<int> first(301, 301), last(301, 0);
    int n = std::min(N, ProfileMatrix::hi);
    for (int m = 1; m <= NE; ++m) {
        const int i = MEMB_NI(m), j = MEMB_NJ(m);
        if (i < 1 || i > NP || j < 1 || j > NP) continue;
        int lo = 301, hi = 0;
        const int ends[2] = {i, j};
        int dof[6];
        int count = 0;
        for (int node : ends) {
            for (int d = 3 * node - 2; d <= 3 * node; ++d) {
                const int e = DOF_NO(d);
                if (e < 1 || e > ProfileMatrix::hi) continue;
                dof[count++] = e;
                lo = std::min(lo, e);
                hi = std::max(hi, e);
            }
        }
        for (int p = 0; p < count; ++p) {
            first[dof[p]] = std::min(first[dof[p]], lo);
            last[dof[p]] = std::max(last[dof[p]], hi);
        }
        n = std::max(n, hi);
    }
    GK.shape(n, first, last);
}

void Module1::fillMemberDof(int m) {
    const int i = MEMB_NI(m);
    const int j = MEMB_NJ(m);
    MEMB_DOF(1) = DOF_NO(3 * i - 2);
    MEMB_DOF(2) = DOF_NO(3 * i - 1);
    MEMB_DOF(3) = DOF_NO(3 * i);
    MEMB_DOF(4) = DOF_NO(3 * j - 2);
    MEMB_DOF(5) = DOF_NO(3 * j - 1);
    MEMB_DOF(6) = DOF_NO(3 * j);
}

void Module1::MEMB_STIFF(int m) {
    const int i = MEMB_NI(m);
    const int j = MEMB_NJ(m);
    const double E = MEMB_E(m);
    const double A = MEMB_A(m);
    const double I = MEMB_I(m);
    const int t = MEMB_TYPE(m);

    // Rows beyond NP are not part of the model: whatever coordinates they
    // once held must not become a member.
    if (i < 1 || i > NP || j < 1 || j > NP) {
        throw Failure(FailureKind::OutsideArray, "member " + std::to_string(m) + " has an end node outside 1..NP");
    }
    const double dx = NODE_X(j) - NODE_X(i);
    const double dy = NODE_Y(j) - NODE_Y(i);
    const double L = std::pow(dx * dx + dy * dy, 0.5);
    // The length is kept in single precision; one that does not fit is an
    // overflow, not an infinite member.
    if (!std::isfinite(L) || L > FLT_MAX) throw Failure(FailureKind::NonFinite, "member length overflows");
    MEMB_LEN(m) = static_cast<float>(L);
    if (L == 0) throw ZeroLengthMember{};

    const double c = dx / L;
    const double s = dy / L;
    stiffGeometry_ = {c, s, L};

    SK.fill(0.0);
    TR.fill(0.0);
    for (int k = 1; k <= 4; k += 3) {
        TR(k, k) = c;
        TR(k, k + 1) = s;
        TR(k + 1, k) = -s;
        TR(k + 1, k + 1) = c;
        TR(k + 2, k + 2) = 1;
    }

    const double a = E * A / L;
    const double b = E * I / L;
    const double b2 = b / L;
    const double b3 = b2 / L;

    SK(1, 1) = a;
    SK(1, 4) = -a;
    SK(4, 4) = a;
    switch (t) {
        case 2:  // rigid at I, pinned at J
            SK(2, 2) = 3 * b3;
            SK(2, 3) = 3 * b2;
            SK(2, 5) = -3 * b3;
            SK(3, 3) = 3 * b;
            SK(3, 5) = -3 * b2;
            SK(5, 5) = 3 * b3;
            break;
        case 3:  // pinned at I, rigid at J
            SK(2, 2) = 3 * b3;
            SK(2, 5) = -3 * b3;
            SK(2, 6) = 3 * b2;
            SK(5, 5) = 3 * b3;
            SK(5, 6) = -3 * b2;
            SK(6, 6) = 3 * b;
            break;
        case 4:  // a bar: axial force only
            break;
        default:  // rigid at both ends
            SK(2, 2) = 12 * b3;
            SK(2, 3) = 6 * b2;
            SK(2, 5) = -12 * b3;
            SK(2, 6) = 6 * b2;
            SK(3, 3) = 4 * b;
            SK(3, 5) = -6 * b2;
            SK(3, 6) = 2 * b;
            SK(5, 5) = 12 * b3;
            SK(5, 6) = -6 * b2;
            SK(6, 6) = 4 * b;
            break;
    }
    for (int p = 1; p <= 6; ++p) {
        for (int q = p + 1; q <= 6; ++q) SK(q, p) = SK(p, q);
    }

    // Global axes: SK = TRᵀ · (SK · TR), each sum from 0 in increasing order
    // of the middle index. The indices 1..6 are inside the 0..6 arrays.
    constexpr int S = kSkStride;
    double* const sk = SK.raw(0, 0);
    const double* const tr = TR.raw(0, 0);
    double* const wk = WK.raw(0, 0);
    for (int p = 1; p <= 6; ++p) {
        for (int q = 1; q <= 6; ++q) {
            double w = 0;
            for (int r = 1; r <= 6; ++r) w = w + sk[p * S + r] * tr[r * S + q];
            wk[p * S + q] = w;
        }
    }
    for (int p = 1; p <= 6; ++p) {
        for (int q = 1; q <= 6; ++q) {
            double w = 0;
            for (int r = 1; r <= 6; ++r) w = w + tr[r * S + p] * wk[r * S + q];
            sk[p * S + q] = w;
        }
    }
}

void Module1::GAUSS_SOLVE() {
    if (plainElimination_) {
        const auto dense = std::make_unique<GlobalMatrix>();
        GK.copyTo(*dense);
        gaussEliminationPlain(*dense, LOAD_VEC, DISP_VEC, NF);
    } else {
        gaussEliminationProfile(GK, LOAD_VEC, DISP_VEC, NF);
    }
}

// Only the rows an earlier, larger model left, and before the table is
// written, so the grid's current cell ends where the table's own walk ends.
void Module1::clearRowsBeyond(TextGrid& grid, int count, int& rowsShown) {
    for (int r = std::max(count, 0) + 1; r <= rowsShown && r < grid.rowCount(); ++r) {
        for (int c = 1; c < grid.colCount(); ++c) grid.writeCell(r, c, "");
    }
    rowsShown = count;
}

// Step 7: every member's stiffness added into GK's profile, and handed to
// the stability decision with its geometry.
void Module1::ASSEMBLE(int N) {
    mechanism_.start(NF);
    shapeGK(N);

    for (int m = 1; m <= NE; ++m) {
        MEMB_STIFF(m);
        fillMemberDof(m);
        // The six equation numbers are checked once; the profile was
        // shaped to hold every pair of them.
        int dof[7];
        int lo = ProfileMatrix::hi, hi = ProfileMatrix::lo;
        for (int p = 1; p <= 6; ++p) {
            dof[p] = MEMB_DOF(p);
            if (dof[p] < 1 || dof[p] > GK.rows()) {
                throw Failure(FailureKind::OutsideArray, "equation number outside the matrix");
            }
            lo = std::min(lo, dof[p]);
            hi = std::max(hi, dof[p]);
        }
        for (int p = 1; p <= 6; ++p) {
            if (GK.first(dof[p]) > lo || GK.last(dof[p]) < hi) {
                throw Failure(FailureKind::OutsideArray, "member outside the profile of GK");
            }
        }
        const double* const sk = SK.raw(0, 0);
        for (int p = 1; p <= 6; ++p) {
            double* const row = GK.row(dof[p]);
            for (int q = 1; q <= 6; ++q) {
                row[dof[q]] = row[dof[q]] + sk[p * kSkStride + q];
            }
        }
        mechanism_.add({{MEMB_DOF(1), MEMB_DOF(2), MEMB_DOF(3), MEMB_DOF(4), MEMB_DOF(5), MEMB_DOF(6)},
                        stiffGeometry_.c,
                        stiffGeometry_.s,
                        stiffGeometry_.length,
                        MEMB_TYPE(m),
                        MEMB_E(m) != 0 && MEMB_A(m) != 0,
                        MEMB_E(m) != 0 && MEMB_I(m) != 0});
    }
}

bool Module1::FRAME_SOLVE() {
    try {
        const int N = 3 * NP;

        // Free degrees of freedom first, then the fixed ones, each group in
        // the order of the nodes. A code other than 0 or 1 is numbered in
        // both passes and leaves an equation without stiffness behind, which
        // the elimination then reports.
        int c = 0;
        for (int k = 1; k <= N; ++k) {
            if (SUP_CODE(k) == 1) continue;
            c = c + 1;
            DOF_NO(k) = c;
        }
        NF = c;
        if (NF == 0 || NF == 3 * NP) {
            desktop_.showMessage(kSupportMessage, Icon::Warning);
            return false;
        }
        for (int k = 1; k <= N; ++k) {
            if (SUP_CODE(k) == 0) continue;
            c = c + 1;
            DOF_NO(k) = c;
        }

        ASSEMBLE(N);
        // Whether the frame can move without deforming a member is a matter
        // of geometry, not of stiffness: decided apart from the elimination,
        // whose pivots cannot tell (stability.cpp says why).
        if (mechanism_.isMechanism()) throw Failure(FailureKind::Pivot, "the frame is a mechanism");

        // The loads are read here, not by the node reader: an empty load
        // cell fails the run, not the confirm of the node table.
        TextGrid& nodes = tables_.nodeGrid;
        for (int k = 1; k <= NP; ++k) {
            const double px = realCellValue(nodes.readCell(k, 6));
            const double py = realCellValue(nodes.readCell(k, 7));
            const double pm = realCellValue(nodes.readCell(k, 8));
            LOAD_VEC(DOF_NO(3 * k - 2)) = px;
            LOAD_VEC(DOF_NO(3 * k - 1)) = py;
            LOAD_VEC(DOF_NO(3 * k)) = pm * 100;  // kN·m to kN·cm
            checkFinite(LOAD_VEC(DOF_NO(3 * k)), "a nodal moment");
        }

        for (int k = 1; k <= N; ++k) DISP_VEC(k) = 0;

        GAUSS_SOLVE();

        // Every member is computed before the first row is written, so a
        // failure leaves the member-force table as the last good run left it.
        std::vector<std::array<std::string, 7>> rows;
        for (int m = 1; m <= NE; ++m) {
            fillMemberDof(m);
            for (int p = 1; p <= 6; ++p) MEMB_DISP(p) = DISP_VEC(MEMB_DOF(p));
            MEMB_STIFF(m);
            const double* const sk = SK.raw(0, 0);
            const double* const tr = TR.raw(0, 0);
            const double* const disp = MEMB_DISP.raw(0);
            double* const fg = MEMB_FG.raw(0);
            double* const fl = MEMB_FL.raw(0);
            for (int p = 1; p <= 6; ++p) {
                double f = 0;
                for (int q = 1; q <= 6; ++q) f = f + sk[p * kSkStride + q] * disp[q];
                fg[p] = f;
            }
            for (int p = 1; p <= 6; ++p) {
                double f = 0;
                for (int q = 1; q <= 6; ++q) f = f + tr[p * kSkStride + q] * fg[q];
                fl[p] = f;
                checkFinite(fg[p], "an end force");
                checkFinite(fl[p], "an end force");
            }
            std::array<std::string, 7>& row = rows.emplace_back();
            for (int p = 1; p <= 6; ++p) {
                const bool moment = p == 3 || p == 6;
                row[p] = formatFixed2(moment ? MEMB_FL(p) / 100 : MEMB_FL(p));  // kN·cm to kN·m
            }
            row[0] = formatFixed2(MEMB_LEN(m) / 100.0f);  // cm to m, single precision
        }

        TextGrid& forces = tables_.forceGrid;
        clearRowsBeyond(forces, NE, forceRowsShown_);
        for (int m = 1; m <= NE; ++m) {
            const auto& row = rows[static_cast<std::size_t>(m - 1)];
            for (int p = 1; p <= 6; ++p) forces.writeCell(m, p + 1, row[p]);
            forces.writeCell(m, 1, row[0]);
        }
        return true;
    } catch (const ZeroLengthMember&) {
        desktop_.showMessage(kZeroLengthMessage, Icon::Warning);
        return false;
    } catch (const Failure&) {
        desktop_.showMessage(kUnstableMessage, Icon::Warning);
        return false;
    }
}

void Module1::DISP_SHOW() {
    // No message of its own. Every index and value is checked before the
    // first write, so arrays that no solve has made consistent (a count left
    // above 100, equation numbers past 300) show nothing rather than half a
    // table.
    try {
        std::vector<std::array<std::string, 3>> rows;
        for (int k = 1; k <= NP; ++k) {
            rows.push_back({formatFixed2(DISP_VEC(DOF_NO(3 * k - 2))), formatFixed2(DISP_VEC(DOF_NO(3 * k - 1))),
                            formatFixed2(DISP_VEC(DOF_NO(3 * k)))});
        }
        TextGrid& grid = tables_.dispGrid;
        clearRowsBeyond(grid, NP, dispRowsShown_);
        for (int k = 1; k <= NP; ++k) {
            const auto& row = rows[static_cast<std::size_t>(k - 1)];
            for (int col = 1; col <= 3; ++col) grid.writeCell(k, col, row[static_cast<std::size_t>(col - 1)]);
        }
    } catch (const Failure&) {
    }
}

}  // namespace pf
