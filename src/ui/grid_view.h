#pragma once

#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QTableView>
#include <array>
#include <map>
#include <vector>

#include "tables/tables.h"
#include "tables/text_grid.h"

namespace pf {

// The Qt face of a core TextGrid: data cells are model rows/columns from 0,
// row 0 and column 0 of the TextGrid are the header sections. Every text is
// read from the TextGrid when the view asks for it; nothing is copied.
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TextGridModel(TextGrid& grid, QObject* parent = nullptr);
    ~TextGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    TextGrid& grid() { return grid_; }

private:
    TextGrid& grid_;
    Signal<int, int>::Token textToken_;
    Signal<>::Token walkToken_;
    // The rows and columns whose texts a walk changed ({0, 0}: none yet).
    std::array<int, 2> changedRows_{};
    std::array<int, 2> changedCols_{};
};

// A grid control: a table with one fixed heading row and one fixed label
// column whose current cell is the TextGrid's current cell, both ways. It
// scrolls inside the rectangle its window gives it.
class GridView : public QTableView {
    Q_OBJECT

public:
    // flags tells whether a command is walking the grids (GRID_BUSY): such
    // walks move the current cell without scrolling the view.
    GridView(TextGrid& grid, const Flags& flags, QWidget* parent);
    ~GridView() override;

    TextGrid& textGrid() { return grid_; }
    // Where cell (row, col) of the TextGrid lies, headings included, in this
    // widget's coordinates as laid out now.
    QRect cellRect(int row, int col) const;
    // The part of this widget in which cell (row, col) can be seen.
    QRect visibleArea(int row, int col) const;
    // Brings the TextGrid's current cell into view.
    void scrollToCurrent();
    // Typing while the grid has the focus does not jump to a matching cell.
    void keyboardSearch(const QString&) override {}

    // The block of data cells selected with the mouse or Shift and the
    // arrows, in TextGrid rows and columns; false when no cell is selected.
    bool selectedBlock(int& top, int& left, int& bottom, int& right) const;
    // Selects the block between two data cells, or none.
    void selectBlock(int row1, int col1, int row2, int col2);
    void clearBlock();
    // The selected block (or the current cell) as tab-separated text on the
    // clipboard.
    void copyToClipboard();

signals:
    // The user is about to move the current cell (a click, the grid's own
    // keys): raised before the TextGrid moves, while the cell is still the
    // one left.
    void leavingCell();
    // Ctrl+V while the grid itself has the focus.
    void pasteRequested();

    // The cells moved on the widget: a scroll, a column widened or
    // narrowed, or the viewport laid out anew.
    void cellsMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    void followTextGrid();
    void followView(const QModelIndex& current);
    void paintCorner(QWidget* corner);
    void sizeColumnsToHeadings();
    // Widens or narrows column col after the text of (row, col) changed.
    void fitColumnTo(int row, int col);

    TextGrid& grid_;
    const Flags& flags_;
    TextGridModel model_;
    QWidget* corner_ = nullptr;
    Signal<>::Token currentToken_;
    Signal<int, int>::Token cornerToken_;
    Signal<>::Token walkToken_;
    bool following_ = false;
    bool followPending_ = false;  // a walk moved the current cell
    std::vector<int> headingWidths_;  // per column: the heading's own width
    std::vector<int> widestText_;     // per column: the widest text in it
    std::vector<int> textWidths_;     // per data cell, row by row
    // Per column: how many of its texts have each width (none for the
    // empty ones), so that the widest is known without a walk down 20,000
    // rows each time one of the widest texts narrows.
    std::vector<std::map<int, int>> widthCounts_;
    QFontMetricsF metrics_{QFont()};  // of the grid's face
};

}  // namespace pf
