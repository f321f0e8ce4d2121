#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <optional>

#include "program/program.h"
#include "ui/cell_editor.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/count_box.h"
#include "ui/edit_stack.h"
#include "ui/figure_window.h"
#include "ui/member_input_window.h"
#include "ui/member_load_window.h"
#include "ui/node_input_window.h"
#include "ui/program_settings.h"
#include "ui/results_window.h"
#include "ui/typing_guard.h"
#include "ui/window_placement.h"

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
    fileMenu = addMenu(bar, "F_IO", QStringLiteral("ファイル(&F)"));
    openAction = addEntry(fileMenu, "F_OPEN", QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = addEntry(fileMenu, "F_SAVE", QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = addEntry(fileMenu, "F_SAVEAS", QStringLiteral("名前を付けて保存(&A)"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    exitAction = addEntry(fileMenu, "F_END", QStringLiteral("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The model files used last, just above 終了; listed afresh each time
    // ファイル opens, as another copy of the program may have added one.
    recentMenu = new QMenu(QStringLiteral("最近使ったファイル(&R)"), fileMenu);
    recentMenu->setObjectName(QStringLiteral("F_RECENT"));
    recentMenu->menuAction()->setObjectName(QStringLiteral("F_RECENT"));
    fileMenu->insertMenu(exitAction, recentMenu);
    connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    editMenu = addMenu(bar, "EDIT", QStringLiteral("編集(&E)"));
    undoAction = addEntry(editMenu, "EDIT_UNDO", QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = addEntry(editMenu, "EDIT_REDO", QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Ctrl+Shift+Z as well, the redo of many Linux programs; the menu
    // shows Ctrl+Y.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    nodeMenu = addMenu(bar, "NODE", QStringLiteral("節点(&N)"));
    nodeTableAction = addEntry(nodeMenu, "NODE_SET", QStringLiteral("設定(&S)"));
    memberMenu = addMenu(bar, "MEMB", QStringLiteral("部材(&M)"));
    memberTableAction = addEntry(memberMenu, "MEMB_SET", QStringLiteral("設定(&S)"));
    loadMenu = addMenu(bar, "LOAD", QStringLiteral("部材荷重(&L)"));
    loadTableAction = addEntry(loadMenu, "LOAD_SET", QStringLiteral("設定(&S)"));
    calcMenu = addMenu(bar, "CALC", QStringLiteral("計算(&C)"));
    runAction = addEntry(calcMenu, "CALC_EXE", QStringLiteral("実行(&R)"), QKeySequence(Qt::Key_F5));
    viewMenu = addMenu(bar, "DISP", QStringLiteral("表示(&V)"));
    resultsAction = addEntry(viewMenu, "CALC_PRT", QStringLiteral("計算結果(&R)"));
    figureAction = addEntry(viewMenu, "CALC_FIG", QStringLiteral("図"));

    // MAIN is its menu bar and nothing else: an empty client area below it
    // (once 7755×6165 twips) only hid the child windows' count boxes and
    // buttons on a small screen whenever MAIN came to the front. Its size
    // follows the menu bar, whatever menus are added to it.
    bar->installEventFilter(this);
    fitToMenu();
    placeMain();

    fileDialog = new CommonDialog(this);

    connect(openAction, &QAction::triggered, this, &MainWindow::openModel);
    connect(saveAction, &QAction::triggered, this, &MainWindow::saveModel);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::saveModelAs);
    QUndoStack& stack = edits_->stack();
    undoAction->setEnabled(stack.canUndo());
    redoAction->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(&stack, &QUndoStack::cleanChanged, this, &MainWindow::showModelFile);
    connect(undoAction, &QAction::triggered, this, &MainWindow::undoEdit);
    connect(redoAction, &QAction::triggered, this, &MainWindow::redoEdit);
    connect(exitAction, &QAction::triggered, this, &MainWindow::endProgram);
    // Every menu command starts with what the cell editors hold stored.
    connect(nodeTableAction, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(nodeInputWindow());
    });
    connect(memberTableAction, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(memberInputWindow());
    });
    connect(loadTableAction, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(memberLoadWindow());
    });
    connect(runAction, &QAction::triggered, this, &MainWindow::runAnalysis);
    connect(resultsAction, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(resultsWindow());
    });
    connect(figureAction, &QAction::triggered, this, [this] {
        program_.storeEdits();
        present(figureWindow());
    });
    fileToken_ = program_.modelFileChanged.connect([this] {
        showModelFile();
        noteModelFile();
    });
}

MainWindow::~MainWindow() {
    program_.modelFileChanged.disconnect(fileToken_);
    // The undo stack says it is no longer clean as it is destroyed. Left to
    // ~QWidget, which deletes the children, that signal would reach
    // showModelFile on an object that is no longer a MainWindow.
    delete edits_;
    edits_ = nullptr;
}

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

// The menu bar on one line, and no more.
void MainWindow::fitToMenu() { setFixedSize(menuBar()->sizeHint()); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar()) {
        switch (event->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionRemoved:
            case QEvent::ActionChanged:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                // Once the menu bar has taken the change in.
                QMetaObject::invokeMethod(this, &MainWindow::fitToMenu, Qt::QueuedConnection);
                break;
            default: break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A model file opened or saved, its tables as they are in it, is the
// newest of the recent files, and the model's own dialog offers it next.
void MainWindow::noteModelFile() {
    if (program_.modelPath().empty() || program_.modelModified()) return;
    const QString path = QString::fromStdString(program_.modelPath());
    settings::addRecentFile(path);
    fileDialog->remember(path);
}

void MainWindow::fillRecentMenu() {
    recentMenu->clear();
    const QStringList files = settings::recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        // "&3 /home/u/frames/portal.rix": the digit is the entry's key; an
        // & in a folder's name is shown as it is.
        QString shown = QDir::toNativeSeparators(files[i]);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        entry->setData(files[i]);
        connect(entry, &QAction::triggered, this, [this, path = files[i]] { openRecent(path); });
    }
    recentMenu->menuAction()->setEnabled(!files.isEmpty());
}

// As 開く with that file chosen: 保存しますか？ first when the tables
// changed. A file gone since (moved, deleted, on a drive not mounted) gets
// 開く's message and leaves the list.
void MainWindow::openRecent(const QString& path) {
    const bool opened = modelFileCommand([&] { return program_.openPath(path.toStdString()); });
    if (opened) {
        settings::addRecentFile(path);
    } else if (!QFileInfo::exists(path)) {
        settings::removeRecentFile(path);
    }
}

QUndoStack& MainWindow::undoStack() { return edits_->stack(); }

bool MainWindow::openAtStart(const QString& path) {
    nodeInputWindow();
    memberInputWindow();
    memberLoadWindow();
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

MemberLoadWindow& MainWindow::memberLoadWindow() {
    if (!main_load_) main_load_ = std::make_unique<MemberLoadWindow>(program_);
    return *main_load_;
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

namespace {

// How long a window manager takes at most to frame a window just shown.
constexpr int kFramedAfterMs = 300;

QList<QRect> availableAreas() {
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
    return areas;
}

}  // namespace

// Shows a child window, or brings it to the front with its texts as they are.
// A window the user minimized comes back: showing it alone would leave it
// minimized, and the menu entry would seem to do nothing.
void MainWindow::present(QWidget& window) {
    const bool first = !placed_.contains(&window);
    if (&window == main_load_.get()) {
        placeLoadWindow();
    } else {
        placeChildren(window);
    }
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // The plan took MAIN's frame for every window's, but a window manager
    // may frame a window that can be resized differently (openbox puts a
    // 5-pixel grip under it, 1 pixel under MAIN): once the window stands
    // in its own frame, an edge past the screen's is brought back in.
    if (first) {
        QTimer::singleShot(kFramedAfterMs, &window, [w = &window] {
            const QRect frame = w->frameGeometry();
            const QRect kept = keepOnScreen(frame, availableAreas(), frame.size());
            if (kept != frame) w->move(kept.topLeft());
        });
    }
}

namespace {

// A window's buttons on its client area: those it carries along its top.
QRect buttonsOf(const QWidget& window) {
    QRect buttons;
    for (const QPushButton* b : window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        buttons |= b->geometry();
    }
    return buttons;
}

bool resizable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

}  // namespace

// Where the window manager draws its edges around a window of ours.
QMargins MainWindow::frameEdges() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// MAIN opens where it stood when the program last ended, pulled back onto
// the screen if that screen is smaller now or gone; the first time at the
// top left of the screen, where the child windows plan around it.
void MainWindow::placeMain() {
    const QList<QRect> areas = availableAreas();
    if (areas.isEmpty()) return;
    const QSize size = this->size();  // fitted to the menu bar already
    if (const std::optional<settings::WindowPlace> place = settings::windowPlace(objectName())) {
        // Before it is shown MAIN has no frame: the edges it had then stand in.
        const QSize frame = size + (place->frame.size() - place->client);
        move(keepOnScreen(QRect(place->frame.topLeft(), frame), areas, frame).topLeft());
    } else {
        const QScreen* primary = QGuiApplication::primaryScreen();
        move(primary ? primary->availableGeometry().topLeft() : areas.front().topLeft());
    }
}

Desk MainWindow::childDesk(const QWidget* opening) {
    // All four are measured as they are, created if need be (hidden).
    const std::array<QWidget*, 4> children{&nodeInputWindow(), &memberInputWindow(), &resultsWindow(), &figureWindow()};
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A window not shown yet has no frame: it will get MAIN's.
    const QMargins edges = frameEdges();
    const QList<QRect> areas = availableAreas();
    Desk desk;
    if (screen) desk.screen = screen->availableGeometry();
    desk.mainFrame = frameGeometry();
    desk.menuBar = QRect(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size());
    desk.frame = edges;
    // Read side by side after a run.
    desk.neverOver = {{2, 3}};
    desk.mayCover = 3;
    // The places remembered from the last run stand together or not at
    // all: arranged on a larger screen, or with a monitor since removed,
    // one pulled back would land on the others. Then every window is
    // placed afresh, as large as it was where there is room.
    std::array<std::optional<QRect>, 4> remembered;
    bool allOnScreen = true;
    for (std::size_t i = 0; i < children.size(); ++i) {
        QWidget* w = children[i];
        const std::optional<settings::WindowPlace> place = settings::windowPlace(w->objectName());
        if (!place) continue;
        const QSize client = resizable(*w) ? place->client.expandedTo(w->minimumSize()) : w->size();
        remembered[i] = QRect(place->frame.topLeft(), client.grownBy(edges));
        allOnScreen = allOnScreen && std::any_of(areas.begin(), areas.end(),
                                                 [&](const QRect& a) { return a.contains(*remembered[i]); });
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        QWidget* w = children[i];
        WindowToPlace p;
        p.client = w->size();
        p.buttons = buttonsOf(*w);
        if (placed_.contains(w) && w != opening) {
            p.standing = w->frameGeometry();
        } else if (remembered[i] && allOnScreen) {
            p.client = remembered[i]->size().shrunkBy(edges);
            p.standing = remembered[i];
        } else if (remembered[i]) {
            p.client = remembered[i]->size().shrunkBy(edges).boundedTo(desk.screen.size().shrunkBy(edges));
            p.client = p.client.expandedTo(w->minimumSize());
        }
        p.least = resizable(*w) ? w->minimumSize().expandedTo(QSize(1, 1)) : p.client;
        // The figure keeps three fifths of its opening size at the least:
        // below that its labels no longer read.
        if (w == main_fig_.get()) p.least = p.least.expandedTo(FigureWindow::openingSize() * 3 / 5).boundedTo(p.client);
        desk.windows.push_back(p);
    }
    return desk;
}

// A child window opens where it stood when the program last ended, or else
// (the first time, or when that place is no longer on the screen) where it
// covers neither MAIN nor the buttons of the windows already standing,
// planned from the places and sizes they have now; the figure and the
// results never overlap.
void MainWindow::placeChildren(QWidget& window) {
    if (placed_.contains(&window)) return;
    if (!screen() && !QGuiApplication::primaryScreen()) return;
    const Desk desk = childDesk(&window);
    placed_.insert(&window);
    const std::array<const QWidget*, 4> children{main_inp_.get(), main_memb_.get(), main_exe_.get(), main_fig_.get()};
    const std::size_t index = std::find(children.begin(), children.end(), &window) - children.begin();
    if (index >= children.size()) return;
    // The plan made when an earlier window opened holds while MAIN and the
    // windows shown since stand where it put them: planned again around
    // them, the windows would be sought in another order and might find
    // less room.
    bool holds = plan_.size() == desk.windows.size() && planMain_ == desk.mainFrame;
    for (std::size_t i = 0; holds && i < desk.windows.size(); ++i) {
        if (desk.windows[i].standing && *desk.windows[i].standing != plan_[i]) holds = false;
    }
    if (!holds && !desk.windows[index].standing) {
        plan_ = planWindows(desk);
        planMain_ = desk.mainFrame;
    }
    const QRect frame = desk.windows[index].standing ? *desk.windows[index].standing : plan_[index];
    if (resizable(window)) window.resize(frame.size().shrunkBy(desk.frame));
    window.move(frame.topLeft());
}

// The member-load window is typed in beside the member table it refers
// to: the first time it stands over the member window's place, one title
// bar lower and to the right, so that both titles show; afterwards where
// the user left it, in this run or the last.
void MainWindow::placeLoadWindow() {
    QWidget& window = *main_load_;
    if (placed_.contains(&window)) return;
    if (!screen() && !QGuiApplication::primaryScreen()) return;
    const QList<QRect> areas = availableAreas();
    const QMargins edges = frameEdges();
    QRect frame;
    if (const std::optional<settings::WindowPlace> place = settings::windowPlace(window.objectName())) {
        frame = QRect(place->frame.topLeft(), place->client.expandedTo(window.minimumSize()).grownBy(edges));
    } else {
        const Desk desk = childDesk();
        const std::size_t member = 1;  // childDesk's order: nodes, members, results, figure
        const QRect memberFrame = desk.windows[member].standing ? *desk.windows[member].standing
                                                                : planWindows(desk)[member];
        const int step = std::max(edges.top(), 1);
        frame = QRect(memberFrame.topLeft() + QPoint(step, step), window.size().grownBy(edges));
    }
    frame = keepOnScreen(frame, areas, window.minimumSize().grownBy(edges));
    placed_.insert(&window);
    window.resize(frame.size().shrunkBy(edges));
    window.move(frame.topLeft());
}

// Each window's place, for the next run: MAIN's and those of the child
// windows shown in this one.
void MainWindow::rememberPlaces() {
    settings::setWindowPlace(objectName(), {frameGeometry(), size()});
    for (QWidget* w : placed_) settings::setWindowPlace(w->objectName(), {w->frameGeometry(), w->size()});
}

// The window a menu command was given in. Its keys (F5, Ctrl+S, Ctrl+O)
// work in every window, and its messages stand over that window, so that
// once the message is read the keys go back to the table the user was
// typing in: F5 from the node window, then Enter on 計算時間 …, and the
// next keys go on in the node table, not in MAIN.
QWidget* MainWindow::commandOrigin() {
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : std::initializer_list<QWidget*>{main_inp_.get(), main_memb_.get(), main_load_.get(),
                                                      main_exe_.get(), main_fig_.get()}) {
        if (w && w == active) return w;
    }
    return this;
}

// The model file commands fill or read the entry tables: their windows
// exist from now on, hidden until a menu shows them, so that each cell
// editor follows its table's walk.
bool MainWindow::modelFileCommand(const std::function<bool()>& command) {
    nodeInputWindow();
    memberInputWindow();
    memberLoadWindow();
    CommandWindow owner(commandOrigin());
    return command();
}

void MainWindow::openModel() {
    modelFileCommand([this] { return program_.openModel(); });
}

void MainWindow::saveModel() {
    modelFileCommand([this] { return program_.saveModel(); });
}

void MainWindow::saveModelAs() {
    modelFileCommand([this] { return program_.saveModelAs(); });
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
    const bool loads = where == EditedText::Loads || where == EditedText::LoadCount;
    EntryWindow& window = nodes   ? static_cast<EntryWindow&>(nodeInputWindow())
                          : loads ? static_cast<EntryWindow&>(memberLoadWindow())
                                  : memberInputWindow();
    present(window);
    if (where == EditedText::NodeCount || where == EditedText::MemberCount || where == EditedText::LoadCount) {
        QLineEdit* count = nodes   ? static_cast<QLineEdit*>(main_inp_->countBox)
                           : loads ? static_cast<QLineEdit*>(main_load_->countBox)
                                   : main_memb_->countBox;
        count->setFocus(Qt::OtherFocusReason);
        count->selectAll();
    } else {
        window.cellEditor->takeKeys();
        window.cellEditor->selectAll();
    }
}

void MainWindow::runAnalysis() {
    // The run reads the entry tables and writes both result tables.
    nodeInputWindow();
    memberInputWindow();
    memberLoadWindow();
    resultsWindow();
    CommandWindow owner(commandOrigin());
    program_.run();
    // The figure shows the new results: in front of MAIN, whose menu the
    // run was chosen from, and of any window the run was started in.
    if (main_fig_ && main_fig_->isVisible()) main_fig_->raise();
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
    rememberPlaces();
    for (QWidget* child : {windowNamed(WindowName::main_inp), windowNamed(WindowName::main_memb),
                           static_cast<QWidget*>(main_load_.get()), windowNamed(WindowName::main_exe),
                           static_cast<QWidget*>(main_fig_.get())}) {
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
