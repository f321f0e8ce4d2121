#pragma once

#include <QMainWindow>
#include <QSet>
#include <memory>
#include <vector>

#include "program/edit_history.h"
#include "tables/desktop.h"
#include "tables/signal.h"
#include "ui/window_placement.h"

class QAction;
class QMenu;
class QUndoStack;

namespace pf {

class CommonDialog;
class EditStack;
class FigureWindow;
class MemberInputWindow;
class MemberLoadWindow;
class NodeInputWindow;
class Program;
class ResultsWindow;

// MAIN: the menu bar from which every command starts. The child windows are
// created the first time anything refers to them and live, shown or hidden,
// until the program ends.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(Program& program);
    ~MainWindow() override;

    QMenu* fileMenu = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;    // 上書き保存
    QAction* saveAsAction = nullptr;  // 名前を付けて保存
    QMenu* recentMenu = nullptr;      // 最近使ったファイル: one entry per file, its path as the entry's data
    QAction* exitAction = nullptr;
    QMenu* editMenu = nullptr;
    QAction* undoAction = nullptr;  // 元に戻す
    QAction* redoAction = nullptr;  // やり直し
    QMenu* nodeMenu = nullptr;
    QAction* nodeTableAction = nullptr;
    QMenu* memberMenu = nullptr;
    QAction* memberTableAction = nullptr;
    QMenu* loadMenu = nullptr;  // 部材荷重
    QAction* loadTableAction = nullptr;
    QMenu* calcMenu = nullptr;
    QAction* runAction = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* resultsAction = nullptr;
    QAction* figureAction = nullptr;
    CommonDialog* fileDialog = nullptr;

    // Null until first referred to.
    NodeInputWindow* main_inp() const { return main_inp_.get(); }
    MemberInputWindow* main_memb() const { return main_memb_.get(); }
    MemberLoadWindow* main_load() const { return main_load_.get(); }
    ResultsWindow* main_exe() const { return main_exe_.get(); }
    FigureWindow* main_fig() const { return main_fig_.get(); }
    // The window of that name, or null when it does not exist yet.
    QWidget* windowNamed(WindowName name) const;

    // Created on first reference, hidden.
    NodeInputWindow& nodeInputWindow();
    MemberInputWindow& memberInputWindow();
    MemberLoadWindow& memberLoadWindow();
    ResultsWindow& resultsWindow();
    FigureWindow& figureWindow();

    // What the child windows (node, member, results, figure) are planned
    // on: the screen MAIN is on, MAIN, and the windows as they are now
    // (created if need be), standing where they were shown in this run or
    // remembered from the last, except the one opening.
    Desk childDesk(const QWidget* opening = nullptr);

    // planeframe MODEL.rix: the model opened at start, as 開く would open it.
    bool openAtStart(const QString& path);

    // The program's edit history as the undo stack the menu follows.
    QUndoStack& undoStack();

signals:
    // 終了: the program is to end now (the unsaved changes dealt with).
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openModel();
    void saveModel();
    void saveModelAs();
    void undoEdit();
    void redoEdit();
    // After an undo or redo: the window of the table or count it changed,
    // in front, its keys on what changed.
    void showReplayed(EditedText where);
    void endProgram();
    void runAnalysis();
    QWidget* commandOrigin();
    bool modelFileCommand(const std::function<bool()>& command);
    void openRecent(const QString& path);
    void fillRecentMenu();
    void present(QWidget& window);
    void fitToMenu();
    void placeMain();
    QMargins frameEdges() const;
    void placeChildren(QWidget& window);
    void placeLoadWindow();
    void rememberPlaces();
    void showModelFile();
    void noteModelFile();

    Program& program_;
    bool ending_ = false;
    Signal<>::Token fileToken_;
    EditStack* edits_ = nullptr;
    // The child windows placed in this run: where they stand now is theirs.
    QSet<QWidget*> placed_;
    // The frames planned for the four child windows, and where MAIN stood.
    std::vector<QRect> plan_;
    QRect planMain_;
    std::unique_ptr<NodeInputWindow> main_inp_;
    std::unique_ptr<MemberInputWindow> main_memb_;
    std::unique_ptr<MemberLoadWindow> main_load_;
    std::unique_ptr<ResultsWindow> main_exe_;
    std::unique_ptr<FigureWindow> main_fig_;
};

}  // namespace pf
