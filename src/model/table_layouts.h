#pragma once

#include <string>

namespace pf {

// The four tables' shapes and format strings, exactly as their users know
// them: 101 rows (headings and rows 1..100) and the columns below, the
// headings with their blanks (the column widths follow them), row labels
// " 1 " to " 100 ".
inline constexpr int kTableRows = 101;
inline constexpr int kMaxRows = 100;
inline constexpr int kNodeCols = 10;    // label, X, Y, 3 supports, 3 loads, remark
inline constexpr int kMemberCols = 9;   // label, I, J, 2 end codes, E, A, I, remark
inline constexpr int kDispCols = 4;     // label, X, Y, rotation
inline constexpr int kForceCols = 8;    // label, length, N Q M at I, N Q M at J

std::string nodeGridFormat();
std::string memberGridFormat();
std::string displacementGridFormat();
std::string forceGridFormat();

}  // namespace pf
