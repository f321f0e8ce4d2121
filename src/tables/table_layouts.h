#pragma once

#include <array>
#include <string>

namespace pf {

// The four tables' shapes and format strings, exactly as their users know
// them: 101 rows (headings and rows 1..100) and the columns below, the
// headings with their blanks (the column widths follow them), row labels
// " 1 " to " 100 ".
inline constexpr int kTableRows = 101;
inline constexpr int kMaxRows = 100;
inline constexpr int kNodeCols = 10;   // label, X, Y, 3 supports, 3 loads, remark
inline constexpr int kMemberCols = 9;  // label, I, J, 2 end codes, E, A, I, remark
inline constexpr int kDispCols = 4;    // label, X, Y, rotation
inline constexpr int kForceCols = 8;   // label, length, N Q M at I, N Q M at J

std::string nodeGridFormat();
std::string memberGridFormat();
std::string displacementGridFormat();
std::string forceGridFormat();

// The member-force heading row a results file holds, corner cell first, as
// results files have always held it: other tools find their columns by
// these texts, so the file keeps them whatever the grid's headings say.
const std::array<std::string, kForceCols>& forceFileHeadings();

// The member-force table's signs in one line, under the table wherever it is
// shown and on the figure: the table gives the forces the nodes exert on the
// member ends in member axes (local x from I to J), so a positive N pushes
// the I end towards J (compression) and pulls the J end away from I
// (tension), while N図 draws tension positive.
inline constexpr const char* kForceSignNote =
    "部材力は部材座標系の材端力です（N が正なら I端では圧縮、J端では引張）。N図は引張を正として描いています。";

}  // namespace pf
