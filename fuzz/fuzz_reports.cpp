// Arbitrary frames, as bytes, to the reports: the support reactions, the
// reactions file, the full diagram and the load panel alone (with and
// without a mechanism's motion). Whatever the numbers, nothing may crash,
// read outside an array or convert a float out of range; a drawing either
// fails as a Failure or holds no "nan" or "inf". And a frame whose every
// number is finite and within ±1e300 must draw: the scales are ratios, so
// no size of value may overflow them.
//
// The bytes: a header (node count, member count, what to draw), then per
// node its number, support codes and nine doubles (x, y, three loads,
// three displacements, and for the load panel three of the motion), then
// per member its end nodes, end condition and thirteen doubles (length,
// the end forces in member and in global axes). A double is taken either
// as its 8 raw bytes or, with a tag byte, as one of a few telling values,
// so that the fuzzer reaches subnormals and the ends of the range soon.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"
#include "tables/failure.h"
#include "tables/number_format.h"

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    double real() {
        const uint8_t tag = byte();
        static const double telling[] = {0,
                                         1,
                                         -1,
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::denorm_min(),
                                         1e-320,
                                         1e-310,
                                         1e-307,
                                         std::numeric_limits<double>::min(),
                                         1e300,
                                         -1e300,
                                         std::numeric_limits<double>::max(),
                                         -std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         100,
                                         300,
                                         -20};
        constexpr size_t kTelling = sizeof telling / sizeof telling[0];
        if (tag < kTelling) return note(telling[tag]);
        if (tag < 128) return note(static_cast<double>(tag) - 64);  // small whole numbers
        double v = 0;
        uint8_t raw[sizeof v] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&v, raw, sizeof v);
        return note(v);
    }

    // Whether every number read so far is finite and within ±1e300.
    bool tame() const { return tame_; }

private:
    double note(double v) {
        if (!(std::abs(v) <= 1e300)) tame_ = false;
        return v;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool tame_ = true;
};

// The cells a run would print of the frame's numbers: the sheet shows
// printed cells only, and these are as long and as varied as the doubles.
void printCells(pf::FrameResult& frame) {
    pf::PrintedResults& p = frame.printed;
    double sx = 0, sy = 0, sm = 0;
    for (const pf::NodeResult& n : frame.nodes) {
        const auto& d = n.displacement;
        const auto& r = n.reaction;
        p.displacement.push_back({pf::formatFixed2(d[0]), pf::formatFixed2(d[1]), pf::formatFixed2(d[2])});
        p.rotationMilli.push_back(pf::rotationMilliText(d[2]));
        p.reaction.push_back({pf::formatFixed2(r[0]), pf::formatFixed2(r[1]), pf::formatFixed2(r[2] / 100)});
        sx += r[0];
        sy += r[1];
        sm += r[2];
    }
    for (const pf::MemberResult& m : frame.members) {
        auto& row = p.member.emplace_back();
        row[0] = pf::formatFixed2(m.length / 100);
        for (std::size_t q = 0; q < 6; ++q) {
            row[q + 1] = pf::formatFixed2(q == 2 || q == 5 ? m.localForce[q] / 100 : m.localForce[q]);
        }
    }
    p.reactionTotal = {pf::formatFixed2(sx), pf::formatFixed2(sy), pf::formatFixed2(sm / 100)};
}

void checkFinite(const std::string& svg) {
    if (svg.find("nan") != std::string::npos || svg.find("inf") != std::string::npos) abort();
    if (svg.rfind("<?xml", 0) != 0 || svg.find("</svg>\n") != svg.size() - 7) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int np = in.byte() % 13, ne = in.byte() % 13;
    const uint8_t what = in.byte();
    const bool loadPanel = what & 1;

    pf::FrameResult frame;
    std::vector<std::array<double, 3>> motion;
    for (int k = 1; k <= np; ++k) {
        pf::NodeResult& n = frame.nodes.emplace_back();
        const uint8_t number = in.byte();
        // The full sheet is drawn from a finished run, whose nodes are 1..NP;
        // the load panel takes any numbers (a model typed so far).
        n.number = loadPanel ? number % 16 : k;
        const uint8_t codes = in.byte();
        n.support = {codes & 1, (codes >> 1) & 1, (codes >> 2) & 1};
        n.x = in.real();
        n.y = in.real();
        for (double& v : n.load) v = in.real();
        for (double& v : n.displacement) v = in.real();
        if (loadPanel) motion.push_back({in.real(), in.real(), in.real()});
    }
    for (int e = 1; e <= ne && np > 0; ++e) {
        pf::MemberResult& m = frame.members.emplace_back();
        m.number = e;
        const uint8_t ni = in.byte(), nj = in.byte();
        m.ni = loadPanel ? ni % 16 : 1 + ni % np;
        m.nj = loadPanel ? nj % 16 : 1 + nj % np;
        m.ends = pf::endConditionOf(in.byte() % 2, in.byte() % 2);
        m.length = in.real();
        for (double& v : m.localForce) v = in.real();
        for (double& v : m.globalForce) v = in.real();
    }

    try {
        std::string svg;
        if (loadPanel) {
            svg = pf::loadPanelSvg(frame, {"fuzz.rix", "2026-12-13"}, (what & 2) ? &motion : nullptr);
        } else {
            printCells(frame);
            const std::vector<pf::Reaction> reactions = pf::supportReactions(frame);
            const std::string file = pf::reactionsFileBytes(reactions, frame.printed.reactionTotal);
            if (file.empty()) abort();
            svg = pf::frameDiagramSvg(frame, reactions, {"fuzz.rix", "2026-12-13"});
        }
        checkFinite(svg);
    } catch (const pf::Failure& f) {
        if (in.tame()) {
            std::fprintf(stderr, "a tame frame failed: %s\n", f.what());
            abort();
        }
    }
    return 0;
}
