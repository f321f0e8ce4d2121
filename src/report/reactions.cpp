#include "report/reactions.h"

#include "files/cp932.h"
#include "files/item_writer.h"
#include "model/number_format.h"

namespace pf {

std::vector<Reaction> supportReactions(const FrameResult& frame) {
    std::vector<Reaction> out;
    for (const NodeResult& n : frame.nodes) {
        if (!n.supported()) continue;
        out.push_back({n.number, n.reaction[0], n.reaction[1], n.reaction[2]});
    }
    return out;
}

std::array<std::string, 3> reactionTotalCells(const FrameResult& frame, const std::vector<Reaction>& reactions) {
    if (!frame.reactionTotal[0].empty()) return frame.reactionTotal;
    double sx = 0, sy = 0, sm = 0;
    for (const Reaction& r : reactions) {
        sx += r.rx;
        sy += r.ry;
        sm += r.m;
    }
    return {formatFixed2(sx), formatFixed2(sy), formatFixed2(sm / 100)};  // kN·cm to kN·m
}

std::string reactionsFileBytes(const std::vector<Reaction>& reactions, const std::array<std::string, 3>& total) {
    ItemWriter w;
    w.writeLine({" 節点 ", " 反力 X (kN) ", " 反力 Y (kN) ", " 反力 M (kN・m) "});
    for (const Reaction& r : reactions) {
        std::string label = " ";  // as the result tables label their rows
        label += std::to_string(r.node);
        label += ' ';
        w.writeLine({label, formatFixed2(r.rx), formatFixed2(r.ry), formatFixed2(r.m / 100)});  // kN·cm to kN·m
    }
    w.writeLine({" 合計 ", total[0], total[1], total[2]});
    return encodeCp932(w.text());
}

}  // namespace pf
