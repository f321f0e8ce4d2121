#include "ui/cell_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <utility>

#include "tables/cell_editor.h"
#include "tables/failure.h"
#include "ui/grid_view.h"
#include "ui/typing_guard.h"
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
        case Qt::Key_Home: return kKeyHome;
        case Qt::Key_End: return kKeyEnd;
        default: return 0;
    }
}

bool isArrow(int qtKey) {
    return qtKey == Qt::Key_Left || qtKey == Qt::Key_Right || qtKey == Qt::Key_Up || qtKey == Qt::Key_Down;
}

}  // namespace

CellEditor::CellEditor(GridView& grid, Flags& flags, Signal<>& editsDue, Desktop& desktop, QWidget* window,
                       const QRect& initialPlace)
    : QLineEdit(window), grid_(grid), cells_(grid.textGrid()), flags_(flags), editsDue_(editsDue), desktop_(desktop) {
    setObjectName(QStringLiteral("Text1"));
    setFrame(false);
    // It shows the text of the cell it lies on, in the cell's face.
    setFont(gridFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kEditorYellow);
    setPalette(pal);
    setGeometry(initialPlace);
    raise();  // above the grid
    // The box edits the current cell from the start: empty over a cell that
    // already holds text, it would empty the cell when the user leaves it.
    setText(QString::fromStdString(cells_.text()));
    TypingGuard::instance();
    token_ = cells_.currentCellChanged.connect([this] {
        if (cells_.walking()) {
            placePending_ = true;
        } else {
            placeAndLoad();
        }
    });
    // A command's walk: the box goes to the cell the walk ends on, once.
    walkToken_ = cells_.walkEnded.connect([this] {
        const bool place = std::exchange(placePending_, false);
        const bool reload = std::exchange(loadPending_, false);
        if (place) {
            placeAndLoad();
        } else if (reload) {
            load();
        }
    });
    // 開く moves onto a cell before it writes it, so the box loads the text
    // the cell had: a remark would show empty, and the next Enter would
    // store the empty text over it. What a command writes into the cell the
    // box stands on is shown at once.
    textToken_ = cells_.cellTextChanged.connect([this](int r, int c) {
        if (storing_ || r != cells_.row() || c != cells_.col()) return;
        if (cells_.walking()) {
            loadPending_ = true;
        } else {
            load();
        }
    });
    dueToken_ = editsDue_.connect([this] { storeEdit(); });
    connect(&grid_, &GridView::leavingCell, this, &CellEditor::storeEdit);
    connect(&grid_, &GridView::pasteRequested, this, &CellEditor::pasteClipboard);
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
    cells_.walkEnded.disconnect(walkToken_);
    editsDue_.disconnect(dueToken_);
}

void CellEditor::storeEdit() {
    settleComposition();
    storing_ = true;
    editorStore(cells_, text().toStdString());
    storing_ = false;
}

void CellEditor::settleComposition() { TypingGuard::instance().settle(this); }

void CellEditor::takeKeys() {
    grid_.scrollToCurrent();
    if (placed_) followCell();
    setFocus();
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

void CellEditor::focusInEvent(QFocusEvent* event) {
    // Tab from the count box: the keys go to the current cell, which may
    // have been scrolled away.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) takeKeys();
    QLineEdit::focusInEvent(event);
}

void CellEditor::inputMethodEvent(QInputMethodEvent* event) {
    selectLoaded();
    comeIntoView();
    QLineEdit::inputMethodEvent(event);
}

void CellEditor::wheelEvent(QWheelEvent* event) { QCoreApplication::sendEvent(grid_.viewport(), event); }

bool CellEditor::emptyBlock() {
    int top, left, bottom, right;
    if (!grid_.selectedBlock(top, left, bottom, right) || (top == bottom && left == right)) return false;
    settleComposition();
    const int busyBefore = flags_.GRID_BUSY;
    flags_.GRID_BUSY = 1;
    {
        const OneEditStep clear(flags_);
        emptyCells(cells_, top, left, bottom, right);
    }
    flags_.GRID_BUSY = busyBefore;
    load();
    return true;
}

bool CellEditor::copyBlock() {
    int top, left, bottom, right;
    if (!grid_.selectedBlock(top, left, bottom, right) || (top == bottom && left == right)) return false;
    grid_.copyToClipboard();
    return true;
}

void CellEditor::pasteClipboard() {
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty()) return;
    settleComposition();
    const std::string text = clip.toStdString();
    const auto block = pastedBlock(text);
    if (!isBlock(text)) {
        // One value, from a spreadsheet's cell or from any text: typed into
        // the box, without the line break a spreadsheet adds.
        insert(QString::fromStdString(block.front().front()));
        return;
    }
    grid_.clearBlock();
    const int busyBefore = flags_.GRID_BUSY;
    // Written as a command writes: the box follows without the focus dance.
    flags_.GRID_BUSY = 1;
    PasteFit fit;
    {
        // The whole block is one step to undo.
        const OneEditStep paste(flags_);
        const int rows = static_cast<int>(block.size());
        Progress progress(desktop_, "貼り付けています…", rows, rows, false);
        fit = pasteBlock(cells_, block, [&progress](int done) { progress.step(done); });
    }
    flags_.GRID_BUSY = busyBefore;
    grid_.selectBlock(cells_.row(), cells_.col(), cells_.row() + fit.rows - fit.rowsLeftOut - 1,
                      cells_.col() + fit.cols - fit.colsLeftOut - 1);
    load();
    setFocus();
    // What fits is in the table; the rest would otherwise vanish unseen.
    const std::string leftOut = pasteLeftOutMessage(cells_, fit);
    if (!leftOut.empty()) desktop_.showMessage(leftOut, Icon::Warning);
}

void CellEditor::contextMenuEvent(QContextMenuEvent* event) {
    QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's 貼り付け pastes as Ctrl+V does.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CellEditor::pasteClipboard);
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    selectLoaded();
    if (!event->text().isEmpty()) comeIntoView();
    if (event->key() == Qt::Key_Escape) {
        // Back to the cell as it is stored.
        load();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        return;
    }
    if (event->matches(QKeySequence::Copy) && copyBlock()) return;
    // Delete with a block selected empties its cells; in one cell it
    // deletes in the box's text as always.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && emptyBlock()) return;
    bool loaded = false;
    // Shift+Enter acts as Enter. Shift with an arrow moves as the arrow
    // does and also selects the block from the cell where the Shift
    // selection began. Ctrl with Home or End goes to the table's first or
    // last cell; Shift with them selects within the box's text.
    const bool home = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    const int key = home && (event->modifiers() & Qt::ShiftModifier) ? 0 : virtualKey(event->key());
    if (key) {
        settleComposition();
        const int fromRow = cells_.row();
        const int fromCol = cells_.col();
        try {
            storing_ = true;
            const EditorKeyResult result =
                editorKeyDown(cells_, key, text().toStdString(), event->modifiers().testFlag(Qt::ControlModifier));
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
        if (isArrow(event->key()) && (event->modifiers() & Qt::ShiftModifier)) {
            int top, left, bottom, right;
            int anchorRow = fromRow, anchorCol = fromCol;
            if (grid_.selectedBlock(top, left, bottom, right)) {
                // The anchor is the corner of the block opposite the cell left.
                anchorRow = fromRow == top ? bottom : top;
                anchorCol = fromCol == left ? right : left;
            }
            grid_.selectBlock(anchorRow, anchorCol, cells_.row(), cells_.col());
        } else {
            grid_.clearBlock();
        }
    }
    // The key is not consumed: the box handles it as it always does.
    QLineEdit::keyPressEvent(event);
    // The text just loaded is selected, so that typing replaces it.
    if (loaded) selectAll();
}

}  // namespace pf
