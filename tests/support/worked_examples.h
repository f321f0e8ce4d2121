#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tables/tables.h"
#include "tables/text_grid.h"

namespace pf::test {

// Rows as the user types them: cell texts from column 1 on. A shorter row
// leaves the cells to its right untouched.
using Rows = std::vector<std::vector<std::string>>;

// A model typed into the entry tables and the result texts a run must show.
struct WorkedExample {
    std::string name;  // usable as a test name: letters, digits, '_'
    std::string npText;
    std::string neText;
    Rows nodeRows;    // X, Y, support X/Y/M, load X/Y/M (remark optional)
    Rows memberRows;  // I, J, end code I, end code J, E, A, I (remark optional)
    Rows dispRows;    // rows 1..NP of the displacement table, columns 1..3
    Rows forceRows;   // rows 1..NE of the member-force table, columns 1..7
};

// Test runners print the name, not the bytes.
inline void PrintTo(const WorkedExample& ex, std::ostream* os) { *os << ex.name; }

// Writes rows 1.. of a grid through its current cell (row, then column, then
// the text), the way the cell editor and the file commands reach a cell.
inline void typeRows(TextGrid& grid, const Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid.writeCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        }
    }
}

// Types a model: the node count and rows, then the member count and rows.
inline void typeModel(Tables& tables, const std::string& npText, const Rows& nodeRows, const std::string& neText,
                      const Rows& memberRows) {
    tables.nodeCountText.setText(npText);
    typeRows(tables.nodeGrid, nodeRows);
    tables.memberCountText.setText(neText);
    typeRows(tables.memberGrid, memberRows);
}

inline void typeModel(Tables& tables, const WorkedExample& ex) {
    typeModel(tables, ex.npText, ex.nodeRows, ex.neText, ex.memberRows);
}

// Cell texts of rows 1..rowCount, columns 1..colCount (read directly, without
// moving the current cell).
inline Rows readRows(const TextGrid& grid, int rowCount, int colCount) {
    Rows out;
    for (int r = 1; r <= rowCount; ++r) {
        std::vector<std::string> row;
        for (int c = 1; c <= colCount; ++c) row.push_back(grid.cell(r, c));
        out.push_back(std::move(row));
    }
    return out;
}

// The frames whose results engineers check by hand, with every result cell.
inline const std::vector<WorkedExample>& workedExamples() {
    static const std::vector<WorkedExample> examples = {
        // A 2 m cantilever, fixed at node 1, 10 kN down at the tip:
        // tip deflection P·L³/(3·E·I) = -1.33 cm, rotation P·L²/(2·E·I) = -0.01.
        {"CantileverUnderForce",
         "2",
         "1",
         {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "-10", "0"}},
         {{"1", "2", "1", "1", "20000", "100", "1000"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "-1.33", "-0.01"}},
         {{"2.00", "0.00", "10.00", "20.00", "0.00", "-10.00", "0.00"}}},
        // The same cantilever under a 10 kN·m tip moment: it comes back as
        // the J-end moment.
        {"CantileverUnderMoment",
         "2",
         "1",
         {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "0", "10"}},
         {{"1", "2", "1", "1", "20000", "100", "1000"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "1.00", "0.01"}},
         {{"2.00", "0.00", "0.00", "-10.00", "0.00", "0.00", "10.00"}}},
        // The cantilever with its member drawn from the tip to the support:
        // the ends are exchanged, N and Q change sign, M keeps its sign.
        {"CantileverDrawnFromJToI",
         "2",
         "1",
         {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "0", "0", "0", "-10", "0"}},
         {{"2", "1", "1", "1", "20000", "100", "1000"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "-1.33", "-0.01"}},
         {{"2.00", "0.00", "10.00", "0.00", "0.00", "-10.00", "20.00"}}},
        // A propped cantilever with a pin at the propped end (member 2 rigid
        // at I, pinned at J).
        {"ProppedCantileverWithPin",
         "3",
         "2",
         {{"0", "0", "1", "1", "1", "0", "0", "0"},
          {"2", "0", "0", "0", "0", "0", "-16", "0"},
          {"4", "0", "0", "1", "1", "0", "0", "0"}},
         {{"1", "2", "1", "1", "20000", "100", "100"}, {"2", "3", "1", "0", "20000", "100", "100"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "-4.67", "-0.01"}, {"0.00", "0.00", "0.00"}},
         {{"2.00", "0.00", "11.00", "12.00", "0.00", "-11.00", "10.00"},
          {"2.00", "0.00", "-5.00", "-10.00", "0.00", "5.00", "0.00"}}},
        // The same frame with member 2 drawn the other way (pinned at I,
        // rigid at J): same displacements, its ends exchanged.
        {"ProppedCantileverWithPinReversed",
         "3",
         "2",
         {{"0", "0", "1", "1", "1", "0", "0", "0"},
          {"2", "0", "0", "0", "0", "0", "-16", "0"},
          {"4", "0", "0", "1", "1", "0", "0", "0"}},
         {{"1", "2", "1", "1", "20000", "100", "100"}, {"3", "2", "0", "1", "20000", "100", "100"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "-4.67", "-0.01"}, {"0.00", "0.00", "0.00"}},
         {{"2.00", "0.00", "11.00", "12.00", "0.00", "-11.00", "10.00"},
          {"2.00", "0.00", "-5.00", "0.00", "0.00", "5.00", "-10.00"}}},
        // A portal 4 m wide and 3 m high with fixed bases and a 20 kN sway
        // load at the top of the left column; the right column is drawn
        // from its base up.
        {"PortalFrame",
         "4",
         "3",
         {{"0", "0", "1", "1", "1", "0", "0", "0"},
          {"0", "3", "0", "0", "0", "20", "0", "0"},
          {"4", "3", "0", "0", "0", "0", "0", "0"},
          {"4", "0", "1", "1", "1", "0", "0", "0"}},
         {{"1", "2", "1", "1", "20000", "10", "500"},
          {"2", "3", "1", "1", "20000", "10", "500"},
          {"4", "3", "1", "1", "20000", "10", "500"}},
         {{"0.00", "0.00", "0.00"}, {"3.49", "0.01", "-0.01"}, {"3.47", "-0.01", "-0.01"}, {"0.00", "0.00", "0.00"}},
         {{"3.00", "-6.13", "10.02", "17.78", "6.13", "-10.02", "12.28"},
          {"4.00", "9.98", "-6.13", "-12.28", "-9.98", "6.13", "-12.24"},
          {"3.00", "6.13", "9.98", "17.70", "-6.13", "-9.98", "12.24"}}},
        // A 2 m pin-ended bar pulled by 10 kN: tension is a negative N at I
        // and a positive N at J.
        {"TensionBar",
         "2",
         "1",
         {{"0", "0", "1", "1", "1", "0", "0", "0"}, {"2", "0", "0", "1", "1", "10", "0", "0"}},
         {{"1", "2", "0", "0", "20000", "100", "1000"}},
         {{"0.00", "0.00", "0.00"}, {"0.00", "0.00", "0.00"}},
         {{"2.00", "-10.00", "0.00", "0.00", "10.00", "0.00", "0.00"}}},
    };
    return examples;
}

// A model with loads on its members: the model, the 部材荷重 rows and the
// result texts a run must show, the values along the loaded members too.
struct LoadedWorkedExample {
    WorkedExample frame;
    std::string loadCountText;  // 荷重数
    Rows loadRows;              // member, kind, direction, value 1, value 2, a (remark optional)
    Rows reactionRows;          // rows 1..NP of the reactions, X, Y, M
    Rows spanRows;              // one row a loaded member: member, position, largest M, mid-span M
};

inline void PrintTo(const LoadedWorkedExample& ex, std::ostream* os) { *os << ex.frame.name; }

// Types the member-load rows and their count, after the model.
inline void typeMemberLoads(Tables& tables, const LoadedWorkedExample& ex) {
    tables.loadCountText.setText(ex.loadCountText);
    typeRows(tables.memberLoadGrid, ex.loadRows);
}

// The frames with member loads whose results engineers check by hand.
inline const std::vector<LoadedWorkedExample>& loadedWorkedExamples() {
    static const std::vector<LoadedWorkedExample> examples = {
        // A portal 6 m wide and 4 m high, fixed bases, every member alike,
        // its beam under 10 kN/m. Symmetric, so it does not sway; at a top
        // corner the stiffnesses 4EI/h of the column and 2EI/L of the beam
        // (the other end turns back) share wL²/12 = 30 kN·m: 3/4 of it, 22.5,
        // to the column and half of that, 11.25, to its base; the corner
        // turns by 30 kN·m / (4EI/h + 2EI/L) = 0.01125 rad. The beam's
        // mid-span moment is wL²/8 − 22.5 = 22.5, as large as its end
        // moments: the span cells name its I end. The columns' shear (22.5
        // + 11.25)/4 = 8.4375 is the thrust at the bases and the beam's
        // compression. The members are 1 m² in section, so that their
        // shortening (the hand numbers leave it out) moves no moment by
        // 10⁻⁴ kN·m: with 100 cm² it would move them by 0.06.
        {{"PortalWithLoadedBeam",
          "4",
          "3",
          {{"0", "0", "1", "1", "1", "0", "0", "0"},
           {"0", "4", "0", "0", "0", "0", "0", "0"},
           {"6", "4", "0", "0", "0", "0", "0", "0"},
           {"6", "0", "1", "1", "1", "0", "0", "0"}},
          {{"1", "2", "1", "1", "20000", "10000", "1000"},
           {"2", "3", "1", "1", "20000", "10000", "1000"},
           {"4", "3", "1", "1", "20000", "10000", "1000"}},
          {{"0.00", "0.00", "0.00"}, {"0.00", "0.00", "-0.01"}, {"0.00", "0.00", "0.01"}, {"0.00", "0.00", "0.00"}},
          {{"4.00", "30.00", "-8.44", "-11.25", "-30.00", "8.44", "-22.50"},
           {"6.00", "8.44", "30.00", "22.50", "-8.44", "30.00", "-22.50"},
           {"4.00", "30.00", "8.44", "11.25", "-30.00", "-8.44", "22.50"}}},
         "1",
         {{"2", "1", "1", "-10", "", ""}},
         {{"8.44", "30.00", "-11.25"}, {"0.00", "0.00", "0.00"}, {"0.00", "0.00", "0.00"}, {"-8.44", "30.00", "11.25"}},
         {{"2", "0.00", "-22.50", "22.50"}}},
    };
    return examples;
}

}  // namespace pf::test
