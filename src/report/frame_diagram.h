#pragma once

#include <string>
#include <vector>

#include "report/frame_result.h"
#include "report/reactions.h"

namespace pf {

// The frame diagram of a finished run, an SVG document in UTF-8: five panels
// (荷重図, 変形図, M図, Q図, N図) laid out in the rows and columns that suit the
// frame's proportions. Elements carry classes and data attributes that say
// what they show (class="member" data-member="3", class="support"
// data-node="1", class="value" data-kind="M" data-member="2" data-end="i"
// data-value="-12.28"), so that scripts and tests can find them.
std::string frameDiagramSvg(const FrameResult& frame, const std::vector<Reaction>& reactions);

// The sheet's figures: formatFixed2's text, made cheaply. Away from a half
// the rounding of v·100 to a whole number is that of v's shortest decimal
// form, so only a value within a hair of a half (1.005, 0.125) takes
// formatFixed2's full route; the largest frame's sheet writes some 800.
std::string figure(double v);

}  // namespace pf
