#pragma once

#include <QMargins>
#include <QPoint>
#include <QWidget>

#include "tables/signal.h"
#include "tables/text_grid.h"

class QPushButton;

namespace pf {

class CellEditor;
class GridView;
class Program;

// What the node and member windows share: the back button "戻る", the
// confirm button "確定終了", the entry grid and the cell editor over it.
// Their objectNames are the names the program has always used: Command2,
// Command1, MSFlexGrid1 and Text1.
class EntryWindow : public QWidget {
    Q_OBJECT

public:
    QPushButton* confirmButton = nullptr;  // 確定終了
    QPushButton* backButton = nullptr;     // 戻る
    GridView* gridView = nullptr;
    CellEditor* cellEditor = nullptr;

protected:
    struct Layout {
        const char* name;
        const char* caption;  // what the window is: 節点, 部材
        int width, height;    // client area, twips
        int gridLeft, gridTop, gridWidth, gridHeight;
        int editorLeft, editorTop;  // the cell editor before the first move
    };
    EntryWindow(Program& program, TextGrid& grid, const Layout& layout);
    ~EntryWindow() override;

    // Reads the table; true when it read cleanly and the window is to hide.
    virtual bool confirm() = 0;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    Program& program_;

private:
    void back();
    void showModelFile();
    void placeGrid();

    QPoint gridPlace_;      // the grid's top-left corner
    QMargins gridMargins_;  // from the grid's right and bottom to the window's edges

    bool shownBefore_ = false;
    QString caption_;
    Signal<>::Token fileToken_ = 0;
};

}  // namespace pf
