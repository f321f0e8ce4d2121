#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPalette>

#include "program/program.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/figure_window.h"
#include "ui/member_input_window.h"
#include "ui/node_input_window.h"
#include "ui/results_window.h"
#include "ui/window_style.h"

namespace pf {

namespace {

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addEntry(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

MainWindow::MainWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("MAIN"));
    setWindowTitle(QStringLiteral("平面応力解析"));

    // Captions as the users know them: no access keys, shortcuts, check
    // marks or separators.
    QMenuBar* bar = menuBar();
    F_IO = addMenu(bar, "F_IO", QStringLiteral("ファイル"));
    F_OPEN = addEntry(F_IO, "F_OPEN", QStringLiteral("開く"));
    F_SAVE = addEntry(F_IO, "F_SAVE", QStringLiteral("保存"));
    F_END = addEntry(F_IO, "F_END", QStringLiteral("終了"));
    NODE = addMenu(bar, "NODE", QStringLiteral("節点"));
    NODE_SET = addEntry(NODE, "NODE_SET", QStringLiteral("設定"));
    MEMB = addMenu(bar, "MEMB", QStringLiteral("部材"));
    MEMB_SET = addEntry(MEMB, "MEMB_SET", QStringLiteral("設定"));
    CALC = addMenu(bar, "CALC", QStringLiteral("計算"));
    CALC_EXE = addEntry(CALC, "CALC_EXE", QStringLiteral("実行"));
    DISP = addMenu(bar, "DISP", QStringLiteral("表示"));
    CALC_PRT = addEntry(DISP, "CALC_PRT", QStringLiteral("計算結果"));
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
    connect(F_END, &QAction::triggered, this, &MainWindow::endProgram);
    connect(NODE_SET, &QAction::triggered, this, [this] { present(nodeInputWindow()); });
    connect(MEMB_SET, &QAction::triggered, this, [this] { present(memberInputWindow()); });
    connect(CALC_EXE, &QAction::triggered, this, &MainWindow::runAnalysis);
    connect(CALC_PRT, &QAction::triggered, this, [this] { present(resultsWindow()); });
    connect(CALC_FIG, &QAction::triggered, this, [this] { present(figureWindow()); });
}

MainWindow::~MainWindow() = default;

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
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void MainWindow::openModel() {
    // Open fills both entry tables: their windows exist from now on, hidden
    // until a menu shows them.
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    program_.files.F_OPEN();
}

void MainWindow::saveModel() {
    nodeInputWindow();
    memberInputWindow();
    CommandWindow owner(this);
    program_.files.F_SAVE();
}

void MainWindow::runAnalysis() {
    // The run reads both entry tables and writes both result tables.
    nodeInputWindow();
    memberInputWindow();
    resultsWindow();
    CommandWindow owner(this);
    program_.run();
}

// 終了 ends the program at once: every window goes, nothing is asked.
void MainWindow::endProgram() {
    if (ending_) return;  // hiding MAIN below must not end it twice
    ending_ = true;
    for (QWidget* child : {windowNamed(WindowName::main_inp), windowNamed(WindowName::main_memb),
                           windowNamed(WindowName::main_exe), static_cast<QWidget*>(main_fig_.get())}) {
        if (child) child->hide();
    }
    hide();
    emit programEnded();
    ending_ = false;
}

// Closing MAIN from its frame ends the program as 終了 does.
void MainWindow::closeEvent(QCloseEvent* event) {
    endProgram();
    event->accept();
}

}  // namespace pf
