#include "ui/cell_editor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QPalette>
#include <QScrollBar>

#include "model/cell_editor.h"
#include "model/failure.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"

namespace pf {

namespace {

int virtualKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return kKeyEnter;
        case Qt::Key_Left: return kKeyLeft;
        case Qt::Key_Up: return kKeyUp;
        case Qt::Key_Right: return kKeyRight;
        case Qt::Key_Down: return kKeyDown;
        default: return 0;
    }
}

}  // namespace

CellEditor::CellEditor(GridView& grid, const Flags& flags, QWidget* window, const QRect& initialPlace)
    : QLineEdit(window), grid_(grid), cells_(grid.textGrid()), flags_(flags) {
    setObjectName(QStringLiteral("Text1"));
    setFrame(false);
    // It shows the text of the cell it lies on, in the cell's face.
    setFont(gridFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kEditorYellow);
    setPalette(pal);
    setGeometry(initialPlace);
    raise();  // above the grid
    token_ = cells_.currentCellChanged.connect([this] { placeAndLoad(); });
    // 開く moves onto a cell before it writes it, so the box loads the text
    // the cell had: a remark would show empty, and the next Enter would
    // store the empty text over it. What a command writes into the cell the
    // box stands on is shown at once.
    textToken_ = cells_.cellTextChanged.connect([this](int r, int c) {
        if (!storing_ && r == cells_.row() && c == cells_.col()) load();
    });
    connect(&grid_, &GridView::cellsMoved, this, [this] {
        // Until the current cell first changes the box keeps its own place;
        // once rows scroll under it, it stands over its cell like any other.
        const bool scrolled = grid_.verticalScrollBar()->value() != 0 || grid_.horizontalScrollBar()->value() != 0;
        if (!placed_ && !scrolled) return;
        placed_ = true;
        followCell();
    });
}

CellEditor::~CellEditor() {
    cells_.currentCellChanged.disconnect(token_);
    cells_.cellTextChanged.disconnect(textToken_);
}

void CellEditor::placeAndLoad() {
    placed_ = true;
    followCell();
    load();
    if (flags_.GRID_BUSY != 1) setFocus();
}

void CellEditor::load() {
    setText(QString::fromStdString(cells_.text()));
    // Selecting costs more than all the rest of a step of a command's walk
    // (a run through the largest model took three times as long): during a
    // walk only the cell it ends on is selected, once the command is over.
    if (flags_.GRID_BUSY == 1) {
        if (!selectPending_) QMetaObject::invokeMethod(this, &CellEditor::selectLoaded, Qt::QueuedConnection);
        selectPending_ = true;
    } else {
        selectPending_ = false;
        selectAll();
    }
}

void CellEditor::selectLoaded() {
    if (!selectPending_) return;
    selectPending_ = false;
    selectAll();
}

void CellEditor::followCell() {
    const int r = cells_.row();
    const int c = cells_.col();
    const QRect cell = grid_.cellRect(r, c);
    setGeometry(cell.translated(grid_.pos()));
    const QRect seen = cell & grid_.visibleArea(r, c);
    // Out of view the box stays shown, with the focus and its text, but
    // outside the window. Hidden, it would give the window's focus to the
    // next control (the calculator's Fc box, or 戻る, whose Space hides the
    // window), and the keys typed meanwhile would be lost.
    parked_ = seen.isEmpty();
    if (parked_) {
        move(-width() - 100, -height() - 100);
        return;
    }
    // A cell cut by the edge of the grid's viewport: show only the part of
    // the box that lies over the visible part, never over the headings.
    if (seen == cell) {
        if (!mask().isEmpty()) clearMask();
    } else {
        setMask(QRegion(seen.translated(-cell.topLeft())));
    }
}

void CellEditor::comeIntoView() {
    if (!parked_) return;
    grid_.scrollToCurrent();
    if (parked_) followCell();
}

void CellEditor::inputMethodEvent(QInputMethodEvent* event) {
    selectLoaded();
    comeIntoView();
    QLineEdit::inputMethodEvent(event);
}

void CellEditor::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(grid_.viewport(), event); }

void CellEditor::keyPressEvent(QKeyEvent* event) {
    selectLoaded();
    if (!event->text().isEmpty()) comeIntoView();
    bool loaded = false;
    // Modifiers are not looked at: Shift+Enter acts as Enter.
    if (const int key = virtualKey(event->key())) {
        try {
            storing_ = true;
            const EditorKeyResult result = editorKeyDown(cells_, key, text().toStdString());
            storing_ = false;
            if (result == EditorKeyResult::Moved) {
                grid_.scrollToCurrent();
                grid_.setFocus();
                setFocus();
                setText(QString::fromStdString(cells_.text()));
                loaded = true;
            }
        } catch (const Failure&) {
            // The handling of the key simply ends; what was stored stays.
            storing_ = false;
        }
    }
    // The key is not consumed: the box handles it as it always does.
    QLineEdit::keyPressEvent(event);
    // The text just loaded is selected, so that typing replaces it.
    if (loaded) selectAll();
}

}  // namespace pf
