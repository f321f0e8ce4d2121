#include "ui/entry_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>

#include "program/program.h"
#include "ui/cell_editor.h"
#include "ui/command_window.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"
#include "ui/window_title.h"

namespace pf {

EntryWindow::EntryWindow(Program& program, TextGrid& grid, const Layout& layout) : program_(program) {
    setObjectName(QString::fromLatin1(layout.name));
    caption_ = QString::fromUtf8(layout.caption);
    showModelFile();
    fileToken_ = program_.modelFileChanged.connect([this] { showModelFile(); });
    // The controls have fixed places: a smaller window would only hide
    // columns with no way to reach them, a larger one show nothing more.
    setFixedSize(twips(layout.width), twips(layout.height));

    Command2 = makeButton(this, "Command2", QStringLiteral("戻る"), 0, 120, 855, 495);
    Command1 = makeButton(this, "Command1", QStringLiteral("確定終了"), 960, 120, 1095, 495);

    MSFlexGrid1 = new GridView(grid, program_.tables.flags, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Taller than the room below it: the window's edge cuts the grid off.
    MSFlexGrid1->setGeometry(twipsRect(layout.gridLeft, layout.gridTop, layout.gridWidth, layout.gridHeight));

    Text1 = new CellEditor(*MSFlexGrid1, program_.tables.flags, program_.editsDue, this,
                           twipsRect(layout.editorLeft, layout.editorTop, 750, 270));

    connect(Command2, &QPushButton::clicked, this, &EntryWindow::back);
    connect(Command1, &QPushButton::clicked, this, [this] {
        CommandWindow owner(this);
        if (confirm()) hide();
    });
}

EntryWindow::~EntryWindow() { program_.modelFileChanged.disconnect(fileToken_); }

void EntryWindow::showModelFile() { setWindowTitle(modelWindowTitle(caption_, program_.modelPath())); }

// What the editor holds is stored before the window goes: the user left
// the cell.
void EntryWindow::back() {
    Text1->storeEdit();
    hide();
}

// Shown again, however it was put away (戻る kept the focus on 戻る, whose
// Space would hide the window at once): the keys go to the cell editor.
void EntryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_ && !event->spontaneous()) Text1->takeKeys();
    shownBefore_ = true;
}

// A close from the window frame puts the window away as "戻る" does: the
// typed tables are the model, and nothing else holds them.
// Accepting the close keeps the window: without WA_DeleteOnClose Qt only
// hides it, and an application that quits is not held up by it.
void EntryWindow::closeEvent(QCloseEvent* event) {
    back();
    event->accept();
}

}  // namespace pf
