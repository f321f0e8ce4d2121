#include "ui/grid_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>

#include "tables/cell_editor.h"
#include "tables/cell_value.h"
#include "tables/failure.h"
#include "ui/window_style.h"

namespace pf {

// ---------------------------------------------------------------- model

TextGridModel::TextGridModel(TextGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    textToken_ = grid_.cellTextChanged.connect([this](int r, int c) {
        if (r >= 1 && c >= 1 && grid_.walking()) {
            // Told once, when the walk is over: the block its texts fill.
            if (changedRows_[0] == 0) {
                changedRows_ = {r, r};
                changedCols_ = {c, c};
            }
            changedRows_ = {std::min(changedRows_[0], r), std::max(changedRows_[1], r)};
            changedCols_ = {std::min(changedCols_[0], c), std::max(changedCols_[1], c)};
        } else if (r >= 1 && c >= 1) {
            const QModelIndex i = index(r - 1, c - 1);
            emit dataChanged(i, i, {Qt::DisplayRole});
        } else if (r == 0 && c >= 1) {
            emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
        } else if (c == 0 && r >= 1) {
            emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
        }
    });
    walkToken_ = grid_.walkEnded.connect([this] {
        if (changedRows_[0] == 0) return;
        emit dataChanged(index(changedRows_[0] - 1, changedCols_[0] - 1), index(changedRows_[1] - 1, changedCols_[1] - 1),
                         {Qt::DisplayRole});
        changedRows_ = {0, 0};
    });
}

TextGridModel::~TextGridModel() {
    grid_.cellTextChanged.disconnect(textToken_);
    grid_.walkEnded.disconnect(walkToken_);
}

int TextGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.rowCount() - 1; }

int TextGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.colCount() - 1; }

namespace {

bool readsAsNumber(const std::string& text) {
    if (text.empty()) return false;
    try {
        realCellValue(text);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const std::string& text = grid_.cell(index.row() + 1, index.column() + 1);
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(text);
        // Numbers stand to the right so that their signs and decimal
        // points line up down a column; remarks and other texts read from
        // the left.
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((readsAsNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section + 1 >= grid_.colCount()) return {};
        return QString::fromStdString(grid_.cell(0, section + 1));
    }
    if (section < 0 || section + 1 >= grid_.rowCount()) return {};
    return QString::fromStdString(grid_.cell(section + 1, 0));
}

// ---------------------------------------------------------------- view

GridView::GridView(TextGrid& grid, const Flags& flags, QWidget* parent)
    : QTableView(parent), grid_(grid), flags_(flags), model_(grid, this) {
    setModel(&model_);
    // The grid only shows text; typing happens in the cell editor laid
    // over it, and Tab leaves the grid for the next control.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A block of cells is selected with the mouse or Shift and the arrows,
    // to be copied. A command's walk moves only the current cell and leaves
    // the selection alone, so it costs the walk nothing.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Scrolling is decided in followTextGrid/followView: a command's walk
    // must not scroll the view at every cell.
    setAutoScroll(false);
    setCornerButtonEnabled(false);

    // The headings reserve room for numbers with blanks; in a face whose
    // half-width blanks are as wide as its digits that room is what they
    // were written for.
    setFont(gridFont());
    metrics_ = QFontMetricsF(font());

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // The platform may give headers a face of their own, which the
        // view's font does not override.
        header->setFont(font());
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight / 2);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    sizeColumnsToHeadings();

    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->inherits("QTableCornerButton")) corner_ = button;
    }
    if (corner_) {
        corner_->setFont(font());
        corner_->installEventFilter(this);
    }
    viewport()->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::cellsMoved);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::cellsMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::cellsMoved);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followView(current); });
    currentToken_ = grid_.currentCellChanged.connect([this] { followTextGrid(); });
    walkToken_ = grid_.walkEnded.connect([this] {
        if (!followPending_) return;
        followPending_ = false;
        followTextGrid();
    });
    cornerToken_ = grid_.cellTextChanged.connect([this](int r, int c) {
        if (r == 0 && c == 0 && corner_) corner_->update();
        if (r >= 1 && c >= 1) fitColumnTo(r, c);
    });
    followTextGrid();
}

GridView::~GridView() {
    grid_.currentCellChanged.disconnect(currentToken_);
    grid_.cellTextChanged.disconnect(cornerToken_);
    grid_.walkEnded.disconnect(walkToken_);
}

void GridView::sizeColumnsToHeadings() {
    // The blanks in the headings are part of the layout: each column is as
    // wide as its heading text, blanks included, plus the header's margins.
    QHeaderView* header = horizontalHeader();
    const int columns = model_.columnCount();
    headingWidths_.assign(static_cast<std::size_t>(columns), 0);
    widestText_.assign(static_cast<std::size_t>(columns), 0);
    textWidths_.assign(static_cast<std::size_t>(columns) * model_.rowCount(), 0);
    widthCounts_.assign(static_cast<std::size_t>(columns), {});
    for (int section = 0; section < columns; ++section) {
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.text = model_.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
        headingWidths_[section] = size.width();
        header->resizeSection(section, size.width());
    }
    for (int r = 1; r <= grid_.rowsInUse(); ++r) {
        for (int c = 1; c < grid_.colCount(); ++c) {
            if (!grid_.cell(r, c).empty()) fitColumnTo(r, c);
        }
    }
    // The label column also carries the corner text.
    QStyleOptionHeader opt;
    opt.initFrom(verticalHeader());
    opt.text = QString::fromStdString(grid_.cell(0, 0));
    const QSize corner =
        verticalHeader()->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), verticalHeader());
    verticalHeader()->setMinimumWidth(corner.width());
}

// A cell never hides part of its text: "-1234.56" cut to "-123" reads as
// another number. A column wider than its heading is needed only while a
// text in it is wider; the width of each text is kept so that a change
// measures one text, not the whole column, and the widths are counted so
// that the widest is found without reading the column again.
void GridView::fitColumnTo(int row, int col) {
    const std::size_t column = static_cast<std::size_t>(col - 1);
    int& width = textWidths_[static_cast<std::size_t>(row - 1) * headingWidths_.size() + column];
    const int before = width;
    const std::string& text = grid_.cell(row, col);
    width = text.empty() ? 0 : static_cast<int>(std::ceil(metrics_.horizontalAdvance(QString::fromStdString(text))));
    if (width == before) return;
    std::map<int, int>& counts = widthCounts_[column];
    if (before > 0) {
        const auto at = counts.find(before);
        if (at != counts.end() && --at->second == 0) counts.erase(at);
    }
    if (width > 0) ++counts[width];
    int& widest = widestText_[column];
    const int now = counts.empty() ? 0 : counts.rbegin()->first;
    if (now == widest) return;
    widest = now;
    // The item's text is drawn inside a margin on either side, and the
    // grid line takes the column's last pixel.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int needed = widest == 0 ? 0 : widest + 2 * margin + (showGrid() ? 1 : 0);
    const int fitted = std::max(headingWidths_[column], needed);
    if (columnWidth(col - 1) != fitted) setColumnWidth(col - 1, fitted);
}

void GridView::followTextGrid() {
    if (following_) return;
    // A command's walk: the view goes to the cell the walk ends on.
    if (grid_.walking()) {
        followPending_ = true;
        return;
    }
    const int r = grid_.row();
    const int c = grid_.col();
    following_ = true;
    if (r >= 1 && c >= 1) {
        selectionModel()->setCurrentIndex(model_.index(r - 1, c - 1), QItemSelectionModel::NoUpdate);
    } else {
        // A heading cell: no data cell is current.
        selectionModel()->clearCurrentIndex();
    }
    following_ = false;
    if (flags_.GRID_BUSY != 1) scrollToCurrent();
}

void GridView::followView(const QModelIndex& current) {
    if (following_ || !current.isValid()) return;
    // What the editor holds belongs to the cell being left.
    if (current.row() + 1 != grid_.row() || current.column() + 1 != grid_.col()) emit leavingCell();
    following_ = true;
    // Row first, then column, as every walk reaches a cell; each move tells
    // the cell editor.
    grid_.setRow(current.row() + 1);
    grid_.setCol(current.column() + 1);
    following_ = false;
    if (flags_.GRID_BUSY != 1) scrollToCurrent();
}

void GridView::scrollToCurrent() {
    if (!isVisible()) return;
    const int r = grid_.row();
    const int c = grid_.col();
    if (r < 1 || c < 1) return;
    scrollTo(model_.index(r - 1, c - 1), QAbstractItemView::EnsureVisible);
}

QRect GridView::cellRect(int row, int col) const {
    const QRect vp = viewport()->geometry();
    int x, width, y, height;
    if (col == 0) {
        x = verticalHeader()->geometry().x();
        width = verticalHeader()->width();
    } else {
        x = vp.x() + columnViewportPosition(col - 1);
        width = columnWidth(col - 1);
    }
    if (row == 0) {
        y = horizontalHeader()->geometry().y();
        height = horizontalHeader()->height();
    } else {
        y = vp.y() + rowViewportPosition(row - 1);
        height = rowHeight(row - 1);
    }
    return QRect(x, y, width, height);
}

QRect GridView::visibleArea(int row, int col) const {
    if (row >= 1 && col >= 1) return viewport()->geometry();
    if (row == 0 && col == 0) return corner_ ? corner_->geometry() : QRect();
    if (row == 0) return horizontalHeader()->geometry();
    return verticalHeader()->geometry();
}

// The headers and the viewport are laid out anew (at the first showing,
// say, when the label column takes its width): the cells may have moved
// without a move event of the viewport being seen.
void GridView::updateGeometries() {
    QTableView::updateGeometries();
    emit cellsMoved();
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        paintCorner(corner_);
        return true;
    }
    if (watched == viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        emit cellsMoved();
    }
    return QTableView::eventFilter(watched, event);
}

bool GridView::selectedBlock(int& top, int& left, int& bottom, int& right) const {
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty()) return false;
    top = bottom = cells.front().row();
    left = right = cells.front().column();
    for (const QModelIndex& i : cells) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    ++top, ++bottom, ++left, ++right;
    return true;
}

void GridView::selectBlock(int row1, int col1, int row2, int col2) {
    const QItemSelection block(model_.index(std::min(row1, row2) - 1, std::min(col1, col2) - 1),
                               model_.index(std::max(row1, row2) - 1, std::max(col1, col2) - 1));
    selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
}

void GridView::clearBlock() {
    if (selectionModel()->hasSelection()) selectionModel()->clearSelection();
}

void GridView::copyToClipboard() {
    int top, left, bottom, right;
    if (!selectedBlock(top, left, bottom, right)) {
        top = bottom = grid_.row();
        left = right = grid_.col();
        if (top < 1 || left < 1) return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(copiedBlock(grid_, top, left, bottom, right)));
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::paintCorner(QWidget* corner) {
    // The corner cell is a cell of the TextGrid like any other heading.
    QPainter painter(corner);
    QStyleOptionHeader opt;
    opt.initFrom(horizontalHeader());  // drawn as an enabled heading, not as a disabled button
    opt.rect = corner->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.textAlignment = Qt::AlignCenter;
    opt.state |= QStyle::State_Raised;
    opt.text = QString::fromStdString(grid_.cell(0, 0));
    corner->style()->drawControl(QStyle::CE_Header, &opt, &painter, corner);
}

}  // namespace pf
