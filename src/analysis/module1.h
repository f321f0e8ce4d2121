#pragma once

#include "analysis/profile_matrix.h"
#include "analysis/stability.h"
#include "model/checked_array.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// The analysis: table readers, equation numbering, member stiffness, assembly,
// Gaussian elimination, member end forces and the run command. Its arrays live
// as long as the program and are overwritten, never cleared, by each run.
class Module1 {
public:
    Module1(Tables& tables, Desktop& desktop);

    // Readers and the solve return false when they failed (and have already
    // shown their message).
    bool NODE_READ();
    bool MEMB_READ();
    void INPUT_ERROR();
    // Numbers, assembles, solves and writes the member-force table (rows
    // beyond NE emptied, the current cell left on row NE, column 1); on
    // failure neither result table changes.
    bool FRAME_SOLVE();
    // Writes the displacement table from the last solve (rows beyond NP
    // emptied, the current cell left on row NP, column 3). Arrays that no
    // solve has made consistent show nothing.
    void DISP_SHOW();
    // The run command (計算 > 実行). True when every step succeeded.
    bool CALC_EXE();

    // Counts stored by the last reader; 0 before the first.
    int NP = 0;
    int NE = 0;
    int NF = 0;

    Array1<double, 0, 100> NODE_X, NODE_Y;
    Array1<int, 0, 300> SUP_CODE;
    Array1<int, 0, 100> MEMB_NI, MEMB_NJ, MEMB_TYPE, MEMB_E, MEMB_A;
    Array1<double, 0, 100> MEMB_I;
    Array1<float, 0, 100> MEMB_LEN;

    Array1<int, 0, 300> DOF_NO;
    Array1<double, 0, 300> LOAD_VEC, DISP_VEC;
    ProfileMatrix GK;

    Array2<double, 0, 6, 0, 6> SK, TR, WK;
    Array1<int, 0, 6> MEMB_DOF;
    Array1<double, 0, 6> MEMB_DISP, MEMB_FG, MEMB_FL;

private:
    friend struct Module1Internals;  // tests and benchmarks reach the steps below

    // Steps of FRAME_SOLVE; they throw and FRAME_SOLVE's handler reports.
    void MEMB_STIFF(int m);
    void GAUSS_SOLVE();
    void fillMemberDof(int m);
    void shapeGK(int N);
    void ASSEMBLE(int N);
    void clearRowsBeyond(TextGrid& grid, int count, int& rowsShown);

    // Direction cosines and length in cm of the member MEMB_STIFF formed last.
    struct Geometry {
        double c = 1, s = 0, length = 1;
    } stiffGeometry_;
    MechanismTest mechanism_;
    // The last row of each result table that may hold text: rows past a
    // smaller model's count are emptied without walking the whole table.
    int dispRowsShown_ = 0;
    int forceRowsShown_ = 0;

    Tables& tables_;
    Desktop& desktop_;
    // The plain dense elimination instead of the one that skips zeros; the
    // tests use it as the reference the fast one must match bit for bit.
    bool plainElimination_ = false;
};

}  // namespace pf
