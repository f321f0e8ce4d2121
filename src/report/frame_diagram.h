#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/frame_result.h"
#include "report/reactions.h"
#include "report/svg_writer.h"

namespace pf {

// What the sheet's title block says besides the units, which are fixed:
// the model file's name (as the user knows it, e.g. "portal.rix") and the
// date of the drawing, as the caller wants it written. Either may be empty.
struct DiagramTitle {
    std::string modelName;
    std::string date;
    // The tables hold edits not saved to that file: the sheet says so beside
    // the name rather than pass for the file's.
    bool unsaved = false;
};

// What a page says when the tables hold edits not yet saved.
inline constexpr const char* kUnsavedNote = "入力は保存されていません";

// A text of a drawing as it is set: centred on centre (or ending at
// centre.x, for a table's column of figures), size px high, in the
// drawing's own px with y down.
struct DrawnText {
    Point centre;
    double size = 0;
    std::string content;
    TextAnchor anchor = TextAnchor::Middle;
    // Where its baseline starts or ends, as the SVG writes it.
    Point baseline() const;
};

// A drawing as it was made: its size, every text on it in the order set
// and the SVG document written from the same. A page that lays the texts
// again (a PDF whose readers search it) takes them from here, never by
// reading the document back.
struct FrameDrawing {
    double width = 0, height = 0;  // px
    std::vector<DrawnText> texts;
    std::string svg;
};

// The frame diagram of a finished run, an SVG document in UTF-8: five panels
// (荷重図, 変形図, M図, Q図, N図) laid out in the rows and columns that suit the
// frame's proportions, the reactions table where the layout leaves a sixth
// place, and a title block along the bottom. Elements carry classes and
// data attributes that say what they show (class="member" data-member="3",
// class="support" data-node="1", class="value" data-kind="M" data-member="2"
// data-end="i" data-value="-12.28"), so that scripts and tests can find
// them. Any finite input gives finite coordinates; a value that is not
// finite is a Failure(NonFinite).
//
// Every figure of a result is the run's printed cell (frame.printed and the
// reactions' cells), so that the sheet, the tables and the files never
// differ by a last digit; a frame without them is a Failure(OutsideArray).
FrameDrawing frameDiagram(const FrameResult& frame, const std::vector<Reaction>& reactions,
                          const DiagramTitle& title = {});
std::string frameDiagramSvg(const FrameResult& frame, const std::vector<Reaction>& reactions,
                            const DiagramTitle& title = {});

// The load panel alone (荷重図: members, nodes, supports, hinges and nodal
// loads, no reactions) with the title block, drawn by the same code as the
// full sheet's. Only the model's part of the frame is read (coordinates,
// support codes, loads, end nodes and end conditions); displacements and
// forces are ignored, so a model typed so far will do. Nodes are found by
// their numbers; a member whose end nodes are missing is left out.
//
// mechanismMotion, when given, holds the motion of a mechanism: dX, dY and
// the rotation of node k at index k − 1, at any scale. The moved frame is
// drawn dashed over the model, magnified to be seen, and the nodes that
// move are ringed.
FrameDrawing loadPanel(const FrameResult& model, const DiagramTitle& title,
                       const std::vector<std::array<double, 3>>* mechanismMotion = nullptr);
std::string loadPanelSvg(const FrameResult& model, const DiagramTitle& title,
                         const std::vector<std::array<double, 3>>* mechanismMotion = nullptr);

// A figure of the sheet that is no result cell: a load as typed (kN, or
// kN·m for a moment) and the deflection between nodes that only the drawn
// curve has. Written by the one formatter the printed cells come from, so
// that a load of 12.345 reads as the tables would write it; a copy of its
// rounding here once drifted from it for values near 1e10, where cents no
// longer have six digits to spare.
std::string figure(double v);

}  // namespace pf
