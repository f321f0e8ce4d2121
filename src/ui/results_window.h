#pragma once

#include <QWidget>

#include "tables/signal.h"

class QLabel;
class QPushButton;

namespace pf {

class CommonDialog;
class GridView;
class Program;

// main_exe: the displacement table and the member-force table of the last
// run, side by side, with "戻る" and the export "結果出力"; under them, when
// the run loaded members, the values along those members.
class ResultsWindow : public QWidget {
    Q_OBJECT

public:
    explicit ResultsWindow(Program& program);
    ~ResultsWindow() override;

    QPushButton* backButton = nullptr;     // 戻る
    QPushButton* exportButton = nullptr;   // 結果出力
    GridView* displacementView = nullptr;  // displacements
    GridView* forceView = nullptr;         // member end forces
    GridView* spanView = nullptr;          // values along loaded members; hidden without any
    CommonDialog* fileDialog = nullptr;
    QLabel* signNote = nullptr;  // the signs of the member forces

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showResultsState();
    void showSpanTable();

    Program& program_;
    Signal<>::Token stateToken_;
    Signal<>::Token fileToken_ = 0;
    Signal<int, int>::Token spanToken_ = 0;
};

}  // namespace pf
