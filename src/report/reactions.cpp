#include "report/reactions.h"

#include "files/cp932.h"
#include "files/item_writer.h"

namespace pf {

std::vector<Reaction> supportReactions(const FrameResult& frame) {
    std::vector<Reaction> out;
    for (const NodeResult& n : frame.nodes) {
        if (!n.supported()) continue;
        out.push_back({n.number, n.reaction[0], n.reaction[1], n.reaction[2], frame.reactionCells(n.number)});
    }
    return out;
}

std::string reactionsFileBytes(const std::vector<Reaction>& reactions, const std::array<std::string, 3>& total) {
    ItemWriter w;
    w.writeLine({" 節点 ", " 反力 X (kN) ", " 反力 Y (kN) ", " 反力 M (kN・m) "});
    for (const Reaction& r : reactions) {
        std::string label = " ";  // as the result tables label their rows
        label += std::to_string(r.node);
        label += ' ';
        w.writeLine({label, r.cells[0], r.cells[1], r.cells[2]});
    }
    w.writeLine({" 合計 ", total[0], total[1], total[2]});
    return encodeCp932(w.text());
}

}  // namespace pf
