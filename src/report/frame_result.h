#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/frame_solve.h"

namespace pf {

// What a finished run leaves for the reports: the model and its solution
// side by side, node by node and member by member. Units are the analysis'
// own: cm, kN, kN·cm, rad.
struct NodeResult {
    int number = 0;
    double x = 0, y = 0;                   // cm
    std::array<int, 3> support{};          // codes of X, Y, rotation: 1 fixed
    std::array<double, 3> load{};          // as typed: kN, kN, kN·cm
    std::array<double, 3> displacement{};  // cm, cm, rad
    std::array<double, 3> reaction{};      // what the support exerts: kN, kN, kN·cm (0 where free)

    bool supported() const { return support[0] == 1 || support[1] == 1 || support[2] == 1; }
};

struct MemberResult {
    int number = 0;
    int ni = 0, nj = 0;  // end nodes, 1-based node numbers
    EndCondition ends = EndCondition::RigidRigid;
    double length = 0;    // cm
    double c = 1, s = 0;  // direction cosines of local x (I to J)
    // End displacements in local axes: u, v, θ at I, then at J. θ is the
    // rotation of the node; a pinned end of the member turns on its own (see
    // endRotations).
    std::array<double, 6> localDisp{};
    // End forces the nodes exert on the member, as the member-force table
    // shows them: N, Q, M at I, then at J, in local axes (kN, kN·cm).
    std::array<double, 6> localForce{};
    // The same forces in global axes: X, Y, M at I, then at J.
    std::array<double, 6> globalForce{};
    // Its stiffnesses (kN, kN·cm²), for its own deflection under its loads.
    double EA = 0, EI = 0;
    double area = 0;  // cm², for 自重
    // The 部材荷重 rows that load it, as read (row = the table's row), and
    // their sum in member axes: what the load panel labels and what the
    // diagrams draw along it.
    struct TypedLoad {
        int row = 0;
        MemberLoadInput input;
    };
    std::vector<TypedLoad> typedLoads;
    MemberLoads<double> loads;

    bool loaded() const { return !typedLoads.empty(); }
    // The values along it: from its end forces and its loads. Without
    // loads the moment is linear and the forces constant, as below.
    MemberSpan<double> span() const { return MemberSpan<double>(length, localForce, loads); }

    bool pinnedAtI() const { return pf::pinnedAtI(ends); }
    bool pinnedAtJ() const { return pf::pinnedAtJ(ends); }

    // Rotations of the member's own ends. A rigid end turns with its node;
    // a pinned end turns so that its moment is zero. With nodal loads only
    // the moment is linear along the member, and slope-deflection gives
    // M_I ∝ 2θI + θJ − 3ψ and M_J ∝ θI + 2θJ − 3ψ (ψ the chord rotation):
    // a propped end with a rigid I end turns by θJ = (3ψ − θI) / 2, a bar
    // stays straight (θI = θJ = ψ).
    std::array<double, 2> endRotations() const;
    // Bending moment along the member, x in cm from I: positive when it puts
    // the fibres on the −y side (below a beam drawn left to right) in tension.
    double moment(double x) const { return x * localForce[1] - localForce[2]; }
    // Shear, positive when it turns a piece of the member clockwise (up at
    // the left of a beam drawn left to right), and axial force, tension
    // positive; both are constant along the member.
    double shear() const { return localForce[1]; }
    double axial() const { return localForce[3]; }
};

struct FrameResult {
    std::vector<NodeResult> nodes;      // nodes 1..NP
    std::vector<MemberResult> members;  // members 1..NE
    // The run's cells as printed and checked (FrameSolution::printed), by
    // node and member number − 1: every figure a report shows is one of
    // these texts, while the doubles above only place and shape the
    // drawing. A figure worked out again for a label (the sheet once took
    // the J end's moment as L·Q_I − M_I) could differ from its table cell
    // in the last digit; a text copied cannot. Empty for a model no run
    // solved (the load panel).
    PrintedResults printed;

    // Node k's and member e's cells (1-based); Failure(OutsideArray) for
    // one the run did not print.
    const std::array<std::string, 3>& displacementCells(int node) const;
    const std::string& rotationMilliCell(int node) const;
    const std::array<std::string, 3>& reactionCells(int node) const;
    // 部材長, then N, Q, M at I and at J.
    const std::array<std::string, 7>& memberCells(int member) const;
    // The values along a loaded member as printed; null for a member
    // without loads (or a frame no run solved).
    const PrintedResults::SpanCells* spanCells(int member) const;
};

// The members' loads from the 部材荷重 rows (row k of the table at k − 1),
// onto the frame's members, found by number (in increasing order, their
// geometry and A set); a row naming no member of it is passed by, as a
// model typed so far may hold one.
void addMemberLoads(FrameResult& frame, const std::vector<MemberLoadInput>& rows);

// The frame of a solve: the end forces and reactions are the solution's own,
// the numbers the member-force table shows, and its printed cells come
// along. Throws Failure when the two do not describe one frame (counts that
// differ, an end node outside).
FrameResult frameResult(const FrameInput& input, const FrameSolution& solution);

}  // namespace pf
