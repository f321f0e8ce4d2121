#include "ui/member_load_window.h"

#include <QLabel>
#include <QPushButton>

#include "program/program.h"
#include "ui/cell_editor.h"
#include "ui/count_box.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"

namespace pf {

MemberLoadWindow::MemberLoadWindow(Program& program)
    : EntryWindow(program, program.tables.memberLoadGrid,
                  {"main_load", "部材荷重", 7860, 6675, 120, 1200, 7575, 5535, 720, 1440}) {
    const QFont fontA = labelFontA();
    const QFont fontB = labelFontB();
    countCaption = makeLabel(this, "Label1", QStringLiteral("荷重数＝"), fontA, 2280, 240);
    countBox = new CountBox(program.tables.loadCountText, this);
    placeRightAligned(countBox, "NL_TEXT", 3240, 120, 735, 390);
    // The codes beside the count, where the eye goes while a row is typed:
    // the table's columns hold numbers only.
    kindNote = makeLabel(this, "Label2", QStringLiteral("種類 1:等分布 2:集中 3:台形 4:自重"), fontB, 4200, 150, &kBlue);
    directionNote =
        makeLabel(this, "Label3", QStringLiteral("方向 1:部材軸直交 2:X 3:Y（自重は不要）"), fontB, 4200, 390, &kBlue);
    // The units change with the kind; a point's place is from the I end.
    unitNote = makeLabel(this, "Label4",
                         QStringLiteral("値1 kN/m（集中 kN、自重 kN/m³）  値2 台形の J 端 kN/m  a 集中の I 端から m"),
                         fontB, 0, 720, &kRed);
    cellEditor->raise();
    focusOnClick(countCaption, countBox);

    // From the count straight to the table: the count is typed first, the
    // rows next.
    setTabOrder(countBox, cellEditor);
    setTabOrder(cellEditor, confirmButton);
    setTabOrder(confirmButton, gridView);
    setTabOrder(gridView, backButton);
    countBox->setFocus();
}

bool MemberLoadWindow::confirm() { return program_.confirmLoads(); }

}  // namespace pf
