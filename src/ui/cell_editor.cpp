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
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kEditorYellow);
    setPalette(pal);
    setGeometry(initialPlace);
    raise();  // above the grid
    token_ = cells_.currentCellChanged.connect([this] { placeAndLoad(); });
    connect(&grid_, &GridView::cellsMoved, this, [this] {
        // Until the current cell first changes the box keeps its own place;
        // once rows scroll under it, it stands over its cell like any other.
        const bool scrolled = grid_.verticalScrollBar()->value() != 0 || grid_.horizontalScrollBar()->value() != 0;
        if (!placed_ && !scrolled) return;
        placed_ = true;
        followCell();
    });
}

CellEditor::~CellEditor() { cells_.currentCellChanged.disconnect(token_); }

void CellEditor::placeAndLoad() {
    placed_ = true;
    followCell();
    setText(QString::fromStdString(cells_.text()));
    if (flags_.GRID_BUSY != 1) setFocus();
}

void CellEditor::followCell() {
    const int r = cells_.row();
    const int c = cells_.col();
    const QRect cell = grid_.cellRect(r, c);
    setGeometry(cell.translated(grid_.pos()));
    const QRect seen = cell & grid_.visibleArea(r, c);
    if (seen.isEmpty()) {
        if (!isHidden()) {
            // Hiding a focused box would hand the focus to the next control
            // (the calculator's Fc box, or 戻る): park it on the grid and
            // take it back when the cell comes into view again.
            if (hasFocus()) {
                grid_.setFocus();
                focusParked_ = true;
            }
            hide();
        }
        return;
    }
    // A cell cut by the edge of the grid's viewport: show only the part of
    // the box that lies over the visible part, never over the headings.
    if (seen == cell) {
        if (!mask().isEmpty()) clearMask();
    } else {
        setMask(QRegion(seen.translated(-cell.topLeft())));
    }
    if (isHidden()) {
        show();
        if (focusParked_ && grid_.hasFocus()) setFocus();
        focusParked_ = false;
    }
}

void CellEditor::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(grid_.viewport(), event); }

void CellEditor::keyPressEvent(QKeyEvent* event) {
    // Modifiers are not looked at: Shift+Enter acts as Enter.
    if (const int key = virtualKey(event->key())) {
        try {
            if (editorKeyDown(cells_, key, text().toStdString()) == EditorKeyResult::Moved) {
                grid_.scrollToCurrent();
                grid_.setFocus();
                setFocus();
                setText(QString::fromStdString(cells_.text()));
            }
        } catch (const Failure&) {
            // The handling of the key simply ends; what was stored stays.
        }
    }
    // The key is not consumed: the box handles it as it always does.
    QLineEdit::keyPressEvent(event);
}

}  // namespace pf
