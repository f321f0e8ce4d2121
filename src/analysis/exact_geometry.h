#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/double_double.h"

namespace pf {

// A cell text as the decimal number it spells, kept exactly: sign, digits
// and a power of ten. Binary doubles cannot hold 0.1 or 1000000.1, and the
// difference of two coordinates typed 1000 km from the origin loses in
// them as many digits as the origin is far; here it loses none.
class ExactDecimal {
public:
    ExactDecimal() = default;  // zero

    // The grammar of the real cell value (blanks, sign, digits with an
    // optional point, an optional exponent, blanks); nullopt for any text
    // it rejects. A value too large for a double is rejected like there; a
    // value below 1e-330, which the cell conversion reads as zero, is zero.
    static std::optional<ExactDecimal> parse(std::string_view text);

    bool isZero() const { return digits_.empty(); }
    bool negative() const { return negative_; }
    // value · 10^k, exactly.
    ExactDecimal timesPowerOfTen(int k) const;
    ExactDecimal operator-() const;
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) { return a + (-b); }
    friend ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b);
    friend bool operator==(const ExactDecimal& a, const ExactDecimal& b) = default;
    // -1, 0 or 1 as a is less than, equal to or greater than b.
    friend int compare(const ExactDecimal& a, const ExactDecimal& b);

    // The value rounded at the second decimal, half away from zero, in the
    // tables' "##0.00" (no minus sign on a value shown as zero): the cell
    // an exact value prints as, whatever its size.
    std::string fixed2() const;

    // Rounded to 106 bits (relative error below 1e-30); overflows to an
    // infinite high part beyond the double's range.
    DoubleDouble toDoubleDouble() const;
    double toDouble() const { return toDoubleDouble().toDouble(); }

    // The same for the texts of most cells (up to 18 digits, a power of
    // ten within ±300), without building an ExactDecimal: the value, and the
    // difference a - b, both exact before their rounding to 106 bits.
    // nullopt for any other text, which the slower way reads.
    static std::optional<DoubleDouble> quickValue(std::string_view text, int powerOfTen = 0);
    static std::optional<DoubleDouble> quickDifference(std::string_view a, std::string_view b, int powerOfTen = 0);

    // The power of ten of the last digit; for zero, a large number.
    long long lastExponent() const;
    // The value divided by 10^unit, a whole number when unit <=
    // lastExponent(), taken modulo p (p < 2^62).
    std::uint64_t residue(long long unit, std::uint64_t p) const;

private:
    bool negative_ = false;
    std::string digits_;      // most significant first; no leading or trailing zeros
    long long exponent_ = 0;  // of the last digit
};

// One member as the kinematics sees it: the equation numbers of its six
// degrees of freedom (I end X, Y, rotation, then J end; a number outside
// 1..nf is fixed), its J end less its I end exactly, in cm, and the ways it
// resists deforming: stretching when E·A is not zero, bending at a rigid
// end when E·I is not zero.
struct KinematicMember {
    std::array<int, 6> dof{};
    ExactDecimal dx, dy;
    bool axial = true;
    bool bendingI = true, bendingJ = true;
};

// What the exact test found.
struct MechanismFinding {
    bool mechanism = false;
    // One motion of the free degrees of freedom that deforms no member,
    // indexed by equation number 1..nf (slot 0 unused): translations in cm
    // scaled so that the largest is 1 (or, when nothing translates, the
    // largest rotation is 1 rad), rotations in the same proportion. Empty
    // when the frame is stable.
    std::vector<double> motion;
    // The equations that move in some motion of the mechanism (all motions
    // together, not only the one above).
    std::vector<int> moving;
};

// Decides exactly, from the typed geometry, whether the free degrees of
// freedom can move while no member deforms (see exact_geometry.cpp). The
// answer depends on the members' directions and ends only, never on how
// far the frame lies from the origin nor on E, A and I beyond zero or not.
MechanismFinding findMechanism(int nf, const std::vector<KinematicMember>& members);

// A node's share of a mechanism's motion, for a figure to draw.
struct NodeMotion {
    int node = 0;  // 1-based
    double dx = 0, dy = 0, rotation = 0;
};

// nodeDof[k - 1]: the equation numbers of node k's X, Y and rotation.
// The nodes with a non-zero motion, in node order.
std::vector<NodeMotion> nodeMotions(const std::vector<std::array<int, 3>>& nodeDof, int nf,
                                    const MechanismFinding& finding);
// The nodes that move in some motion of the mechanism, in node order.
std::vector<int> movingNodes(const std::vector<std::array<int, 3>>& nodeDof, int nf, const MechanismFinding& finding);
// The batch runner's line under 不安定架構です。: "節点 2, 3 が動きます".
// Empty when no node moves (nothing to name).
std::string movingNodesLine(const std::vector<int>& nodes);

}  // namespace pf
