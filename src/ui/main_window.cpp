#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QUndoStack>

#include "program/program.h"
#include "ui/cell_editor.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/count_box.h"
#include "ui/edit_stack.h"
#include "ui/figure_window.h"
#include "ui/member_input_window.h"
#include "ui/node_input_window.h"
#include "ui/results_window.h"
#include "ui/typing_guard.h"
#include "ui/window_placement.h"
#include "ui/window_style.h"

namespace pf {

namespace {

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addEntry(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The keys work in every window of the program: F5 from the member
    // window runs the model just typed.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return action;
}

}  // namespace

MainWindow::MainWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("MAIN"));
    // Alt+letter opens these menus from every window; no key held with Alt
    // or Ctrl types into an edit box.
    TypingGuard::instance();
    edits_ = new EditStack(program_.history(), this);
    showModelFile();

    // Captions as the users know them, with the access keys and shortcuts
    // of desktop programs written the Japanese way: ファイル(&F).
    QMenuBar* bar = menuBar();
    F_IO = addMenu(bar, "F_IO", QStringLiteral("ファイル(&F)"));
    F_OPEN = addEntry(F_IO, "F_OPEN", QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    F_SAVE = addEntry(F_IO, "F_SAVE", QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    F_SAVEAS = addEntry(F_IO, "F_SAVEAS", QStringLiteral("名前を付けて保存(&A)"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    F_END = addEntry(F_IO, "F_END", QStringLiteral("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EDIT = addMenu(bar, "EDIT", QStringLiteral("編集(&E)"));
    EDIT_UNDO = addEntry(EDIT, "EDIT_UNDO", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EDIT_REDO = addEntry(EDIT, "EDIT_REDO", QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Ctrl+Shift+Z as well, the redo of many Linux programs; the menu
    // shows Ctrl+Y.
    EDIT_REDO->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    NODE = addMenu(bar, "NODE", QStringLiteral("節点(&N)"));
    NODE_SET = addEntry(NODE, "NODE_SET", QStringLiteral("設定(&S)"));
    MEMB = addMenu(bar, "MEMB", QStringLiteral("部材(&M)"));
    MEMB_SET = addEntry(MEMB, "MEMB_SET", QStringLiteral("設定(&S)"));
    CALC = addMenu(bar, "CALC", QStringLiteral("計算(&C)"));
    CALC_EXE = addEntry(CALC, "CALC_EXE", QStringLiteral("実行(&R)"), QKeySequence(Qt::Key_F5));
    DISP = addMenu(bar, "DISP", QStringLiteral("表示(&V)"));
    CALC_PRT = addEntry(DISP, "CALC_PRT", QStringLiteral("計算結果(&R)"));
    CALC_FIG = addEntry(DISP, "CALC_FIG", QStringLiteral("図"));

    // The client area shows nothing but white.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    resize(twips(7755), twips(6165) + bar->sizeHint().height());

    CommonDialog1 = new CommonDialog(this);

    connect(F_OPEN, &QAction::triggered, this, &MainWindow::openModel);
    connect(F_SAVE, &QAction::triggered, this, &MainWindow::saveModel);
    connect(F_SAVEAS, &QAction::triggered, this, &MainWindow::saveModelAs);
    QUndoStack& stack = edits_->stack();
    EDIT_UNDO->setEnabled(stack.canUndo());
    EDIT_REDO->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, EDIT_UNDO, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, EDIT_REDO, &QAction::setEnabled);
    connect(&stack, &QUndoStack::cleanChanged, this, &MainWindow::showModelFile);
    connect(EDIT_UNDO, &QAction::triggered, this, &MainWindow::undoEdit);
    connect(EDIT_REDO, &QAction::triggered, this, &MainWindow::redoEdit);
    connect(F_END, &QAction::triggered, this, &MainWindow::endProgram);
    // Every menu command starts with what the cell editors hold stored.
    connect(NODE_SET, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(nodeInputWindow());
    });
    connect(MEMB_SET, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(memberInputWindow());
    });
    connect(CALC_EXE, &QAction::triggered, this, &MainWindow::runAnalysis);
    connect(CALC_PRT, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(resultsWindow());
    });
    connect(CALC_FIG, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(figureWindow());
    });
    fileToken_ = program_.modelFileChanged.connect([this] { showModelFile(); });
}

MainWindow::~MainWindow() { program_.modelFileChanged.disconnect(fileToken_); }

// The file's name and the changed-mark as desktop programs show them, the
// program's own name kept: "portal.rix* - 平面応力解析". The mark is the
// undo stack away from where the model was saved: undoing back to it
// takes the mark away.
void MainWindow::showModelFile() {
    const QString path = QString::fromStdString(program_.modelPath());
    setWindowFilePath(path);
    setWindowTitle(path.isEmpty() ? QStringLiteral("平面応力解析[*]")
                                  : QStringLiteral("%1[*] - 平面応力解析").arg(QFileInfo(path).fileName()));
    setWindowModified(!edits_->stack().isClean());
}

QUndoStack& MainWindow::undoStack() { return edits_->stack(); }

bool MainWindow::openAtStart(const QString& path) {
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    return program_.openAtStart(path.toStdString());
}

QWidget* MainWindow::windowNamed(WindowName name) const {
    switch (name) {
        case WindowName::MAIN: return const_cast<MainWindow*>(this);
        case WindowName::main_inp: return main_inp_.get();
        case WindowName::main_memb: return main_memb_.get();
        case WindowName::main_exe: return main_exe_.get();
    }
    return nullptr;
}

NodeInputWindow& MainWindow::nodeInputWindow() {
    if (!main_inp_) main_inp_ = std::make_unique<NodeInputWindow>(program_);
    return *main_inp_;
}

MemberInputWindow& MainWindow::memberInputWindow() {
    if (!main_memb_) main_memb_ = std::make_unique<MemberInputWindow>(program_);
    return *main_memb_;
}

ResultsWindow& MainWindow::resultsWindow() {
    if (!main_exe_) main_exe_ = std::make_unique<ResultsWindow>(program_);
    return *main_exe_;
}

FigureWindow& MainWindow::figureWindow() {
    // The model's file names the drawing in its title block.
    if (!main_fig_) main_fig_ = std::make_unique<FigureWindow>(program_, [this] { return windowFilePath(); });
    return *main_fig_;
}

// Shows a child window, or brings it to the front with its texts as they are.
// A window the user minimized comes back: showing it alone would leave it
// minimized, and the menu entry would seem to do nothing.
void MainWindow::present(QWidget& window) {
    placeChildren(window);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// The child windows open where they cover neither MAIN's menu bar nor one
// another's buttons: the places are planned for all three when the first
// opens, from where MAIN stands then.
void MainWindow::placeChildren(QWidget& window) {
    if (placed_.contains(&window)) return;
    placed_.insert(&window);
    if (!childPlaces_) {
        ChildWindows w;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        w.screen = screen->availableGeometry();
        w.mainFrame = frameGeometry();
        w.menuBar = QRect(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
        // A window not shown yet has no frame: it will get MAIN's.
        const QRect inner = geometry();
        w.frame = QMargins(inner.left() - w.mainFrame.left(), inner.top() - w.mainFrame.top(),
                           w.mainFrame.right() - inner.right(), w.mainFrame.bottom() - inner.bottom());
        w.clients = {QSize(twips(7860), twips(6435)), QSize(twips(8940), twips(6270)),
                     QSize(twips(10485), twips(6360))};
        // 戻る and 確定終了 of the entry windows; 戻る and 結果出力 of the results.
        w.buttons = {twipsRect(0, 120, 2055, 495), twipsRect(0, 120, 2055, 495), twipsRect(120, 120, 2175, 495)};
        childPlaces_ = placeChildWindows(w);
    }
    const std::size_t i = &window == main_inp_.get() ? 0 : &window == main_memb_.get() ? 1 : 2;
    window.move((*childPlaces_)[i]);
}

void MainWindow::openModel() {
    // Open fills both entry tables: their windows exist from now on, hidden
    // until a menu shows them.
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    program_.openModel();
}

void MainWindow::saveModel() {
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    program_.saveModel();
}

void MainWindow::saveModelAs() {
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    program_.saveModelAs();
}

void MainWindow::undoEdit() {
    if (const auto where = program_.undo()) showReplayed(*where);
}

void MainWindow::redoEdit() {
    if (const auto where = program_.redo()) showReplayed(*where);
}

// An undo from the main window, or of the other table's edit, would
// otherwise change a window the user does not look at: it comes to the
// front with the keys on the cell or count that changed, its text
// selected as after any move.
void MainWindow::showReplayed(EditedText where) {
    const bool nodes = where == EditedText::Nodes || where == EditedText::NodeCount;
    EntryWindow& window = nodes ? static_cast<EntryWindow&>(nodeInputWindow()) : memberInputWindow();
    present(window);
    if (where == EditedText::NodeCount || where == EditedText::MemberCount) {
        QLineEdit* count = nodes ? static_cast<QLineEdit*>(main_inp_->NP_TEXT) : main_memb_->NE_TEXT;
        count->setFocus(Qt::OtherFocusReason);
        count->selectAll();
    } else {
        window.Text1->takeKeys();
        window.Text1->selectAll();
    }
}

void MainWindow::runAnalysis() {
    // The run reads both entry tables and writes both result tables.
    nodeInputWindow();
    memberInputWindow();
    resultsWindow();
    CommandWindow owner(this);
    program_.run();
}

// 終了 ends the program once the unsaved changes are saved or given up:
// every window goes.
void MainWindow::endProgram() {
    if (ending_) return;  // hiding MAIN below must not end it twice
    {
        CommandWindow owner(this);
        if (!program_.mayEnd()) return;
    }
    ending_ = true;
    for (QWidget* child : {windowNamed(WindowName::main_inp), windowNamed(WindowName::main_memb),
                           windowNamed(WindowName::main_exe), static_cast<QWidget*>(main_fig_.get())}) {
        if (child) child->hide();
    }
    hide();
    emit programEnded();
    ending_ = false;
}

// Closing MAIN from its frame ends the program as 終了 does, after the
// same question; キャンセル keeps it open.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (ending_) {
        event->accept();
        return;
    }
    endProgram();
    if (isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

}  // namespace pf
