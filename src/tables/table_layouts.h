#pragma once

#include <array>
#include <string>

namespace pf {

// The four tables' shapes and format strings, exactly as their users know
// them: a heading row, then a row a node (the node and displacement tables,
// rows 1..kMaxNodes) or a member (the member and member-force tables, rows
// 1..kMaxMembers); the columns below, the headings with their blanks (the
// column widths follow them), row labels " 1 " to " 10000 " (" 20000 ").
//
// The limits are a building's frame, not a drawing office's sketch: a
// 100 × 100 grid of storeys and bays has 10,000 nodes and 19,800 members.
// A count above its limit is refused with the limit named, by the readers
// and by the model file alike.
inline constexpr int kMaxNodes = 10000;
inline constexpr int kMaxMembers = 20000;
inline constexpr int kNodeCols = 10;   // label, X, Y, 3 supports, 3 loads, remark
inline constexpr int kMemberCols = 9;  // label, I, J, 2 end codes, E, A, I, remark
inline constexpr int kDispCols = 4;    // label, X, Y, rotation
inline constexpr int kForceCols = 8;   // label, length, N Q M at I, N Q M at J
// The 部材荷重 table: several rows may load one member, so it holds twice
// the members (a gravity load and a self-weight on every member of the
// largest frame).
inline constexpr int kMaxMemberLoads = 2 * kMaxMembers;
inline constexpr int kLoadCols = 8;  // label, member, kind, direction, value 1, value 2, a, remark
// The values along loaded members: label, member, position of the largest
// |M|, that M, M at mid-span.
inline constexpr int kSpanCols = 5;

// The formats give the headings and the corner; the rows are labelled by
// number (TextGrid's RowLabels::Numbered), " 1 " to the last, as a format
// listing all of them would: 30,000 labels written into a string and split
// again would cost a run of the batch runner more than its analysis.
std::string nodeGridFormat();
std::string memberGridFormat();
std::string displacementGridFormat();
std::string forceGridFormat();
std::string memberLoadGridFormat();
std::string spanGridFormat();

const std::array<std::string, kForceCols>& forceFileHeadings();

// The member-force table's signs in one line, under the table wherever it is
// shown and on the figure: the table gives the forces the nodes exert on the
// member ends in member axes (local x from I to J), so a positive N pushes
// the I end towards J (compression) and pulls the J end away from I
// (tension), while N図 draws tension positive.
inline constexpr const char* kForceSignNote =
    "部材力は部材座標系の材端力です（N が正なら I端では圧縮、J端では引張）。N図は引張を正として描いています。";

}  // namespace pf
