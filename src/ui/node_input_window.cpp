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
    Label1 = makeLabel(this, "Label1", QStringLiteral("節点数＝"), labelFontA(), 2280, 240);
    NP_TEXT = new CountBox(program.tables.NP_TEXT, this);
    placeRightAligned(NP_TEXT, "NP_TEXT", 3240, 120, 735, 390);
    Label3 = makeLabel(this, "Label3", QStringLiteral("節点番号抜けは出来ません。"), labelFontA(), 0, 720, &kRed);
    Label2 = makeLabel(this, "Label2", QStringLiteral("0:自由　1:固定"), labelFontB(), 2640, 720, &kBlue);
    cellEditor->raise();
    focusOnClick(Label1, NP_TEXT);

    // From the count straight to the table: the count is typed first, the
    // rows next.
    setTabOrder(NP_TEXT, cellEditor);
    setTabOrder(cellEditor, confirmButton);
    setTabOrder(confirmButton, MSFlexGrid1);
    setTabOrder(MSFlexGrid1, backButton);
    NP_TEXT->setFocus();
}

bool NodeInputWindow::confirm() { return program_.confirmNodes(); }

}  // namespace pf
