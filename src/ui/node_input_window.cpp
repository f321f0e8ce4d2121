/*
 * Builds the node entry window on EntryWindow with the node grid and a count box bound to
 * nodeCountText. Confirming is handed to Program::confirmNodes.
 */
#include "ui/node_input_window.h"

#include <QLabel>
#include <QPushButton>

#include "program/program.h"
#include "ui/cell_editor.h"
#include "ui/count_box.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"

namespace pf {

NodeInputWindow::NodeInputWindow(Program& program)
    : EntryWindow(program, program.tables.nodeGrid, {"main_inp", "節点", 7860, 6435, 120, 960, 7575, 5535, 720, 1200}) {
    countCaption = makeLabel(this, "Label1", QStringLiteral("節点数＝"), labelFontA(), 2280, 240);
    countBox = new CountBox(program.tables.nodeCountText, this);
    placeRightAligned(countBox, "NP_TEXT", 3240, 120, 735, 390);
    numberingNote =
        makeLabel(this, "Label3", QStringLiteral("節点番号抜けは出来ません。"), labelFontA(), 0, 720, &kRed);
    codesNote = makeLabel(this, "Label2", QStringLiteral("0:自由　1:固定"), labelFontB(), 2640, 720, &kBlue);
    // Raised after the labels, which as later siblings would otherwise stack above it.
    cellEditor->raise();
    focusOnClick(countCaption, countBox);

    // From the count straight to the table: the count is typed first, the
    // rows next.
    setTabOrder(countBox, cellEditor);
    // After the table, tabbing goes to 確定 before the grid and the back button.
    setTabOrder(cellEditor, confirmButton);
    setTabOrder(confirmButton, gridView);
    setTabOrder(gridView, backButton);
    countBox->setFocus();
}

bool NodeInputWindow::confirm() { return program_.confirmNodes(); }

}  // namespace pf
