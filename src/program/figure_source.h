#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/table_reader.h"
#include "platform/file_replacement.h"
#include "report/frame_diagram.h"
#include "report/frame_result.h"
#include "report/reactions.h"
#include "tables/desktop.h"
#include "tables/tables.h"

namespace pf {

class Program;

// A part of the model tables the figure had to leave out, with the place
// the user finds it, in the words the run and the confirm buttons use.
using UnreadCell = CellFault;

// The model as the tables stand, for the load panel: what a run would read,
// as far as it reads. The node rows and member rows that the entry windows'
// confirm would refuse are left out and listed; a load that does not read is
// left out of its node (the run reads loads apart from the node rows) and
// listed; a member is left out when an end node is left out, named outside
// the table (listed) or at the other end's point (listed); a 部材荷重 row
// that does not read is left out of its member and listed. When a count does
// not read, the rows up to the last one typed are taken, so the picture
// still shows what was typed. Units are the analysis' own (cm, kN, kN·cm);
// displacements and forces are zero.
struct TypedModel {
    FrameResult frame;
    std::vector<UnreadCell> unread;  // in table order: nodes, members, member loads
};

TypedModel typedModel(const Tables& tables);

// The frame of the last run with its reactions, when the results belong to
// the model shown; nothing otherwise (no run, a failed run, edits since).
struct RunFigures {
    FrameResult frame;
    std::vector<Reaction> reactions;
};
std::optional<RunFigures> currentResults(const Program& program);

// What the figure window shows: with results that belong to the model, the
// whole sheet (荷重図 with reactions, 変形図, M図, Q図, N図, reactions);
// else the load panel of the model as typed and a one-line note saying why
// it stands alone. The unread cells are listed in both cases. An empty
// model draws nothing (svg empty).
struct FigureSheet {
    std::string svg;
    // Every text of the drawing where it stands (in the SVG's px), for a
    // page that sets them again.
    std::vector<DrawnText> texts;
    bool withResults = false;
    std::string note;
    // The same for a printed page, which says what it shows and why, never
    // what to do next.
    std::string printedNote;
    std::vector<std::string> unread;  // describe() of each unread cell
};
FigureSheet figureSheet(const Program& program, const DiagramTitle& title);

// The same in two steps, so that a large frame's drawing can be made away
// from the window's thread: what the sheet needs, copied from the program
// (the tables read, the run's figures), and the drawing made from that copy
// alone, which touches nothing else and may run on any thread.
struct FigureSheetInputs {
    DiagramTitle title;
    std::optional<RunFigures> run;  // the whole sheet; else the load panel of typed
    TypedModel typed;
    std::vector<std::array<double, 3>> motion;  // a mechanism's, for the load panel
    std::string note;
    std::string printedNote;
    // Nodes the drawing holds: what its cost grows with.
    std::size_t nodes() const { return run ? run->frame.nodes.size() : typed.frame.nodes.size(); }
};
FigureSheetInputs figureSheetInputs(const Program& program, const DiagramTitle& title);
FigureSheet drawFigureSheet(const FigureSheetInputs& inputs);

// The calculation report that follows the figure in the PDF and on paper:
// the title block, the node and member tables as typed and, when the
// results belong to the model, the displacement, member-force and reaction
// tables. Headings carry their units; cells are the texts as typed or the
// run's printed cells (FrameSolution::printed), which the result tables,
// the files and the figure show too.
struct ReportTable {
    std::string title;                           // 節点 (入力)
    std::vector<std::string> headings;           // 節点, X (m), Y (m), ...
    std::vector<std::vector<std::string>> rows;  // label first, then the cells
    std::string note;                            // one line under the table, or none
};

struct CalculationReport {
    std::vector<std::string> titleBlock;  // lines, the first the report's title
    std::vector<ReportTable> tables;
};
CalculationReport calculationReport(const Program& program, const DiagramTitle& title);

// 図の保存: the kind of file by the extension of the chosen name, PDF when
// it names none the program writes ("図.v2" becomes "図.v2.pdf", so a file
// never holds another format than its name says).
enum class FigureFormat { Pdf, Svg, Png };
struct FigureFile {
    std::string path;
    FigureFormat format = FigureFormat::Pdf;
};
FileDialogSpec figureDialog();
FigureFile figureFile(const std::string& chosen);

// The save command: asks for the path (a cancel is a cancel: no message,
// nothing written), opens the file for replacement before anything is
// drawn, has render make the bytes and replaces the file with them. A
// failure (a folder that cannot be written, render throwing Failure) shows
// ファイルの書き込みに失敗しました。 and leaves an existing file as it was.
// True when the file was written.
using FigureRenderer = std::function<std::string(const FigureFile&)>;
bool saveFigure(Desktop& desktop, const FigureRenderer& render, FileSystem& fs = systemFileSystem());

}  // namespace pf
