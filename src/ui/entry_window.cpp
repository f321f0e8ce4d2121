#include "ui/entry_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>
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
    // The controls above the grid have fixed places; the grid takes the
    // rest of the window, so that a taller window shows more rows. Smaller
    // than its layout the window would hide columns with no way to reach
    // them.
    resize(twips(layout.width), twips(layout.height));
    setMinimumSize(size());
    const QRect place = twipsRect(layout.gridLeft, layout.gridTop, layout.gridWidth, layout.gridHeight);
    gridPlace_ = place.topLeft();
    gridMargins_ = QMargins(0, 0, twips(layout.width) - place.right() - 1, twips(layout.gridLeft));

    backButton = makeButton(this, "Command2", QStringLiteral("戻る"), 0, 120, 855, 495);
    confirmButton = makeButton(this, "Command1", QStringLiteral("確定終了"), 960, 120, 1095, 495);

    gridView = new GridView(grid, program_.tables.flags, this);
    gridView->setObjectName(QStringLiteral("MSFlexGrid1"));
    placeGrid();

    cellEditor = new CellEditor(*gridView, program_.tables.flags, program_.editsDue, program_.desktop, this,
                                twipsRect(layout.editorLeft, layout.editorTop, 750, 270));

    connect(backButton, &QPushButton::clicked, this, &EntryWindow::back);
    connect(confirmButton, &QPushButton::clicked, this, [this] {
        CommandWindow owner(this);
        if (confirm()) hide();
    });
}

EntryWindow::~EntryWindow() { program_.modelFileChanged.disconnect(fileToken_); }

void EntryWindow::showModelFile() { setWindowTitle(modelWindowTitle(caption_, program_.modelPath())); }

// The grid ends inside the window, its last row included: row 100 of a
// full table scrolls into view whole, never cut off by the window's edge.
void EntryWindow::placeGrid() {
    const QRect room = rect().marginsRemoved(gridMargins_);
    gridView->setGeometry(QRect(gridPlace_, room.bottomRight()));
}

void EntryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeGrid();
    // The current cell stays in view as the grid shrinks.
    if (cellEditor && cellEditor->hasFocus()) gridView->scrollToCurrent();
}

// What the editor holds is stored before the window goes: the user left
// the cell.
void EntryWindow::back() {
    cellEditor->storeEdit();
    hide();
}

// Shown again, however it was put away (戻る kept the focus on 戻る, whose
// Space would hide the window at once): the keys go to the cell editor.
void EntryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_ && !event->spontaneous()) cellEditor->takeKeys();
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
