#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/precise_solve.h"
#include "support/worked_examples.h"

namespace pf::test {

// Frames whose verdict is known by construction, typed as decimal texts:
// shallow trusses and short rigid links (stable, but with stiffness
// condition numbers from 1e12 to beyond 1e20), bars and hinges on exactly
// straight lines (mechanisms, wherever they lie), vees just off a straight
// line (stable).
struct FamilyFrame {
    std::string name;
    std::string np, ne;
    Rows nodes, members;
    bool mechanism = false;
};

// A whole number of tenths of a millimetre as metres: 123456789 -> "12345.6789".
inline std::string metresFromTenthMillimetres(std::int64_t v) {
    const bool negative = v < 0;
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", negative ? "-" : "", static_cast<unsigned long long>(a / 10000),
                  static_cast<unsigned long long>(a % 10000));
    return buf;
}

inline FamilyFrame finish(FamilyFrame f) {
    f.np = std::to_string(f.nodes.size());
    f.ne = std::to_string(f.members.size());
    return f;
}

// A Pratt truss of `panels` panels of 100 m on a pin and a roller, `depth`
// deep (a decimal text in m), 10 kN down at every inner bottom node. Bars
// only, so every node's rotation is held by its support code.
inline FamilyFrame prattTruss(const std::string& depth, int panels = 24) {
    FamilyFrame f;
    f.name = "PrattTruss_" + depth + "m";
    for (int i = 0; i <= panels; ++i) {
        const char* sx = i == 0 ? "1" : "0";
        const char* sy = i == 0 || i == panels ? "1" : "0";
        const char* py = i == 0 || i == panels ? "0" : "-10";
        f.nodes.push_back({std::to_string(100 * i), "0", sx, sy, "1", "0", py, "0"});
    }
    for (int i = 0; i <= panels; ++i) f.nodes.push_back({std::to_string(100 * i), depth, "0", "0", "1", "0", "0", "0"});
    auto bar = [&](int i, int j) {
        f.members.push_back({std::to_string(i), std::to_string(j), "0", "0", "20500", "50", "1000"});
    };
    const int top = panels + 2;  // node number of top node 0
    for (int i = 0; i < panels; ++i) bar(1 + i, 2 + i);
    for (int i = 0; i < panels; ++i) bar(top + i, top + i + 1);
    for (int i = 0; i <= panels; ++i) bar(1 + i, top + i);
    for (int i = 0; i < panels; ++i) {
        if (2 * i < panels) {
            bar(top + i, 2 + i);
        } else {
            bar(1 + i, top + i + 1);
        }
    }
    return finish(f);
}

// Two 100 m beams joined by a rigid link `link` long (a decimal text in
// m), fixed at the far end of the first, pinned at the far end of the
// second, 10 kN down at each end of the link.
inline FamilyFrame rigidLink(const std::string& link) {
    FamilyFrame f;
    f.name = "RigidLink_" + link + "m";
    // link is "0.ddd": the nodes beyond it at 100.ddd and 200.ddd, exactly.
    const std::string fraction = link.substr(1);
    f.nodes = {{"0", "0", "1", "1", "1", "0", "0", "0"},
               {"100", "0", "0", "0", "0", "0", "-10", "0"},
               {"100" + fraction, "0", "0", "0", "0", "0", "-10", "0"},
               {"200" + fraction, "0", "1", "1", "0", "0", "0", "0"}};
    f.members = {{"1", "2", "1", "1", "20500", "100", "20000"},
                 {"2", "3", "1", "1", "20500", "100", "20000"},
                 {"3", "4", "1", "1", "20500", "100", "20000"}};
    return finish(f);
}

// A node between two pinned bars 0.39 m long on one straight line, the
// whole frame moved by (offset, offset / 3) m (in tenths of a millimetre):
// a mechanism wherever it lies. With `rise` (tenths of a millimetre) the
// middle node is lifted off the line: a stable vee.
inline FamilyFrame twoBars(std::int64_t offset, std::int64_t rise = 0) {
    FamilyFrame f;
    f.name = std::string(rise == 0 ? "CollinearBars" : "Vee") + "_at_" + std::to_string(offset / 10000) + "m" +
             (rise == 0 ? "" : "_rise_" + std::to_string(rise));
    const std::int64_t x0 = offset, y0 = offset / 3;
    auto at = [&](std::int64_t dx, std::int64_t dy) {
        return std::vector<std::string>{metresFromTenthMillimetres(x0 + dx), metresFromTenthMillimetres(y0 + dy)};
    };
    auto node = [&](std::vector<std::string> xy, const char* s, const char* px, const char* py) {
        xy.insert(xy.end(), {s, s, "1", px, py, "0"});
        f.nodes.push_back(xy);
    };
    node(at(0, 0), "1", "0", "0");
    node(at(3700, 1300 + rise), "0", "5", "-10");
    node(at(7400, 2600), "1", "0", "0");
    f.members = {{"1", "2", "0", "0", "20500", "30", "0"}, {"2", "3", "0", "0", "20500", "30", "0"}};
    f.mechanism = rise == 0;
    return finish(f);
}

// Three hinges on one straight line: two rigid halves, each of two
// members 0.26 m long, pinned to the ground at the ends and to each other at the
// crown, the line sloping and moved by (offset, offset / 7) m: a mechanism
// (the crown can move across the line) wherever it lies.
inline FamilyFrame threeHingeLine(std::int64_t offset) {
    FamilyFrame f;
    f.name = "ThreeHingeLine_at_" + std::to_string(offset / 10000) + "m";
    const std::int64_t x0 = offset, y0 = offset / 7;
    for (int k = 0; k <= 4; ++k) {
        const char* s = k == 0 || k == 4 ? "1" : "0";
        f.nodes.push_back({metresFromTenthMillimetres(x0 + 2500 * k), metresFromTenthMillimetres(y0 + 600 * k), s, s,
                           k == 2 ? "1" : "0", "0", k == 1 ? "-10" : "0", "0"});
    }
    f.members = {{"1", "2", "1", "1", "20500", "100", "20000"},
                 {"2", "3", "1", "0", "20500", "100", "20000"},
                 {"3", "4", "0", "1", "20500", "100", "20000"},
                 {"4", "5", "1", "1", "20500", "100", "20000"}};
    f.mechanism = true;
    return finish(f);
}

// Random frames close to a mechanism: shallow trusses of 4 to 24 panels of
// 10 to 100 m with depths down to 1e-4 of a panel, and rigid links of 0.1
// mm to 10 cm between beams of 10 to 100 m, with random loads.
inline std::vector<FamilyFrame> randomNearMechanisms(unsigned seed, int count) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    std::vector<FamilyFrame> out;
    for (int n = 0; n < count; ++n) {
        if (n % 2 == 0) {
            const int panels = uniform(4, 24);
            const int depthTenths = uniform(1, 2000);  // 0.1 mm to 0.2 m
            FamilyFrame f = prattTruss(metresFromTenthMillimetres(depthTenths), panels);
            const int panel = uniform(10, 100);
            for (std::size_t k = 0; k < f.nodes.size(); ++k) {
                const int i = static_cast<int>(k % static_cast<std::size_t>(panels + 1));
                f.nodes[k][0] = std::to_string(panel * i);
                if (f.nodes[k][6] != "0") f.nodes[k][6] = std::to_string(-uniform(1, 50));
                if (uniform(0, 3) == 0) f.nodes[k][5] = std::to_string(uniform(-20, 20));
            }
            f.name = "RandomTruss" + std::to_string(n);
            out.push_back(f);
        } else {
            const std::int64_t l = uniform(1, 1000);
            FamilyFrame f = rigidLink("0.0001");
            const std::int64_t span = uniform(10, 100) * 10000;
            f.nodes[1][0] = metresFromTenthMillimetres(span);
            f.nodes[2][0] = metresFromTenthMillimetres(span + l);
            f.nodes[3][0] = metresFromTenthMillimetres(2 * span + l);
            f.nodes[1][6] = std::to_string(-uniform(1, 50));
            f.nodes[2][5] = std::to_string(uniform(-20, 20));
            f.nodes[2][7] = std::to_string(uniform(-20, 20));
            f.name = "RandomLink" + std::to_string(n);
            out.push_back(f);
        }
    }
    return out;
}

// The frame as the solve numbers it: free degrees of freedom (support code
// other than 1) first, in node order, then the fixed ones.
inline TypedFrame typedFrame(const Rows& nodes, const Rows& members) {
    TypedFrame t;
    int c = 0;
    t.nodes.resize(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        for (int d = 0; d < 3; ++d) {
            if (nodes[k][2 + d] != "1") t.nodes[k].dof[d] = ++c;
        }
    }
    t.nf = c;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        TypedFrame::Node& n = t.nodes[k];
        n.x = nodes[k][0];
        n.y = nodes[k][1];
        n.load = {nodes[k][5], nodes[k][6], nodes[k][7]};
        for (int d = 0; d < 3; ++d) {
            if (nodes[k][2 + d] == "1") n.dof[d] = ++c;
        }
    }
    for (const auto& row : members) {
        TypedFrame::Member m;
        m.i = std::stoi(row[0]);
        m.j = std::stoi(row[1]);
        const bool ri = row[2] == "1", rj = row[3] == "1";
        m.type = ri && rj ? 1 : ri ? 2 : rj ? 3 : 4;
        m.e = row[4];
        m.a = row[5];
        m.inertia = row[6];
        t.members.push_back(m);
    }
    return t;
}

inline TypedFrame typedFrame(const FamilyFrame& f) { return typedFrame(f.nodes, f.members); }
inline TypedFrame typedFrame(const WorkedExample& ex) { return typedFrame(ex.nodeRows, ex.memberRows); }

}  // namespace pf::test
