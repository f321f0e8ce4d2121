// Where the windows open: wholly on the screen, the figure never over the
// results, no window over another's buttons or MAIN's menu bar; the figure
// in front after a run; places kept from one run to the next and pulled
// back onto a smaller screen. Run on a 1366×768 offscreen screen (see
// placement_test_main.cpp); the plans for other screens are computed for
// the windows as they are.
#include <QEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <array>

#include "support/worked_examples.h"
#include "ui/figure_window.h"
#include "ui/program_settings.h"
#include "ui/window_placement.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

constexpr int kFigure = 3;
constexpr int kResults = 2;
const char* const kNames[] = {"node", "member", "results", "figure"};

// How a plan reads: the windows' frames and their buttons on the screen.
struct Laid {
    std::vector<QRect> frames;
    std::vector<QRect> buttons;
};

Laid laid(const Desk& desk, const std::vector<QRect>& frames) {
    Laid out{frames, {}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        out.buttons.push_back(
            desk.windows[i].buttons.translated(frames[i].topLeft() + QPoint(desk.frame.left(), desk.frame.top())));
    }
    return out;
}

// Which window lies over which window's buttons, as "figure over node".
std::vector<std::string> coveredButtons(const Laid& w) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < w.frames.size(); ++i) {
        for (std::size_t j = 0; j < w.frames.size(); ++j) {
            if (i != j && w.frames[i].intersects(w.buttons[j]))
                out.push_back(std::string(kNames[i]) + " over " + kNames[j]);
        }
    }
    return out;
}

class WindowPlacementTest : public UiTest {
protected:
    // The four child windows as the program measures them, none standing.
    Desk windowsAsTheyAre() {
        Desk desk = main->childDesk();
        for (WindowToPlace& w : desk.windows) w.standing.reset();
        return desk;
    }

    std::array<QWidget*, 4> showAll() {
        main->nodeTableAction->trigger();
        main->memberTableAction->trigger();
        main->resultsAction->trigger();
        main->figureAction->trigger();
        QApplication::processEvents();
        return {main->main_inp(), main->main_memb(), main->main_exe(), main->main_fig()};
    }

    // A new run of the program, with what the last one remembered.
    void startAgain() {
        main.reset();
        program = std::make_unique<Program>(desktop);
        main = std::make_unique<MainWindow>(*program);
        main->show();
        QApplication::processEvents();
    }
};

// The plans for the screens of laptops and desktops, for MAIN where it opens
// the first time (the top left) and wherever the user may have moved it. A
// window manager's frame as openbox draws it: 1 pixel at the sides, a
// 20-pixel title bar, a 5-pixel grip.
TEST_F(WindowPlacementTest, EveryWindowOpensOnTheScreenClearOfTheOthersButtons) {
    const Desk windows = windowsAsTheyAre();
    // The sizes the windows have: the figure's is its own, not a guess.
    EXPECT_EQ(windows.windows[kFigure].client, main->main_fig()->size());
    EXPECT_EQ(windows.windows[kResults].client, main->main_exe()->size());
    const QMargins frame(1, 20, 1, 5);
    const QSize mainFrame = main->size().grownBy(frame);
    const QSize figure = windows.windows[kFigure].client.grownBy(frame);
    for (const QRect screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1600, 1000), QRect(0, 0, 1920, 1080),
                               QRect(0, 30, 1366, 738) /* a panel along the top */}) {
        const std::vector<QPoint> mains = {
            screen.topLeft(),                                                         // where it opens the first time
            screen.center() - QPoint(mainFrame.width() / 2, mainFrame.height() / 2),  // moved to the middle
            QPoint(screen.right() + 1 - mainFrame.width(), screen.top()),             // top right
            QPoint(screen.left(), screen.bottom() + 1 - mainFrame.height()),          // bottom left
            screen.bottomRight() + QPoint(1, 1) - QPoint(mainFrame.width(), mainFrame.height()),  // bottom right
        };
        for (const QPoint& at : mains) {
            const bool firstStart = at == screen.topLeft();
            // MAIN in the middle of a small screen leaves less than a
            // window's height above and below it, and less than its width
            // beside it: its menu bar cannot stay clear.
            const bool noRoom = at == mains[1] && screen.width() < 1600;
            SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "+" +
                         std::to_string(screen.top()) + ", MAIN at " + std::to_string(at.x()) + "," +
                         std::to_string(at.y()));
            Desk d = windows;
            d.screen = screen;
            d.frame = frame;
            d.mainFrame = QRect(at, mainFrame);
            d.menuBar = QRect(at + QPoint(frame.left(), frame.top()), main->menuBar()->size());
            const Laid w = laid(d, planWindows(d));
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(screen.contains(w.frames[i])) << kNames[i];
                if (!noRoom) {
                    EXPECT_FALSE(w.frames[i].intersects(d.menuBar)) << kNames[i];
                }
                EXPECT_EQ(w.frames[i].size().shrunkBy(frame).boundedTo(d.windows[i].least), d.windows[i].least)
                    << kNames[i] << " smaller than it may be";
            }
            EXPECT_FALSE(w.frames[kFigure].intersects(w.frames[kResults]));
            // The figure keeps its proportions, at least three fifths of its size.
            EXPECT_GE(w.frames[kFigure].width() * 5, figure.width() * 3);
            const std::vector<std::string> covered = coveredButtons(w);
            if (firstStart) {
                // Nothing lies over MAIN: a menu used does not bring MAIN
                // over anything.
                for (int i = 0; i < 4; ++i) {
                    EXPECT_FALSE(w.frames[i].intersects(d.mainFrame)) << kNames[i];
                }
            }
            if (firstStart || screen.width() >= 1600) {
                EXPECT_EQ(covered, std::vector<std::string>{});
            } else {
                // MAIN moved on a small screen: only the figure may lie over
                // the buttons of the entry windows, which a click on either
                // brings back; its own buttons stay clear.
                for (const std::string& c : covered) {
                    EXPECT_TRUE(c == "figure over node" || c == "figure over member") << c;
                }
            }
            // On a large screen the figure opens at its full size (MAIN in
            // the middle of it leaves no room for that).
            if (firstStart && screen.width() >= 1920) {
                EXPECT_EQ(w.frames[kFigure].size(), figure);
            }
        }
    }
}

// The same on the screen itself: the five windows shown from MAIN's menus,
// the portal frame run from MAIN's menu. The figure used to open exactly
// over the results window, its foot below the screen's edge.
TEST_F(WindowPlacementTest, AllFiveWindowsOpenOnTheScreenAndTheFigureComesToTheFrontAfterARun) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    for (const auto& ex : workedExamples()) {
        if (ex.name == "PortalFrame") typeModel(program->tables, ex);
    }
    const std::array<QWidget*, 4> windows = showAll();
    const QRect mainFrame = main->frameGeometry();
    EXPECT_EQ(mainFrame.topLeft(), screen.topLeft());
    const QRect menuBar(main->menuBar()->mapToGlobal(QPoint(0, 0)), main->menuBar()->size());
    std::vector<QRect> buttons;
    for (QWidget* w : windows) {
        QRect b;
        for (const QPushButton* button : w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            b |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        }
        buttons.push_back(b);
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_TRUE(windows[i]->isVisible());
        EXPECT_TRUE(screen.contains(windows[i]->frameGeometry()));
        EXPECT_FALSE(windows[i]->frameGeometry().intersects(mainFrame));
        EXPECT_FALSE(windows[i]->frameGeometry().intersects(menuBar));
        for (int j = 0; j < 4; ++j) {
            if (i != j) {
                EXPECT_FALSE(windows[i]->frameGeometry().intersects(buttons[j])) << "over " << kNames[j];
            }
        }
    }
    EXPECT_FALSE(windows[kFigure]->frameGeometry().intersects(windows[kResults]->frameGeometry()));
    // The figure's foot, where its notes stand, on the screen.
    auto* figure = static_cast<FigureWindow*>(windows[kFigure]);
    EXPECT_TRUE(screen.contains(QRect(figure->mapToGlobal(QPoint(0, 0)), figure->size())));

    // 計算 > 実行 from MAIN's menu: the figure is raised over MAIN.
    struct RaiseCounter : QObject {
        int raised = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ZOrderChange) ++raised;
            return false;
        }
    } counter;
    figure->installEventFilter(&counter);
    main->activateWindow();
    main->runAction->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{kRunDone});
    EXPECT_GE(counter.raised, 1);
    // A hidden figure stays hidden.
    figure->backButton->click();
    counter.raised = 0;
    main->runAction->trigger();
    EXPECT_FALSE(figure->isVisible());
    EXPECT_EQ(counter.raised, 0);
    figure->removeEventFilter(&counter);
}

// The places and sizes the windows had when the program ended are where
// they open in the next run; a window not shown in a run keeps the place
// it had before.
TEST_F(WindowPlacementTest, PlacesAndSizesAreRememberedFromOneRunToTheNext) {
    std::array<QWidget*, 4> windows = showAll();
    main->move(400, 600);
    windows[0]->move(100, 300);
    windows[1]->resize(windows[1]->size() + QSize(0, 80));  // more rows
    windows[3]->resize(700, 500);
    windows[3]->move(620, 240);
    QApplication::processEvents();
    std::array<QRect, 4> frames;
    std::array<QSize, 4> sizes;
    for (int i = 0; i < 4; ++i) {
        frames[i] = windows[i]->frameGeometry();
        sizes[i] = windows[i]->size();
    }
    const QPoint mainAt = main->frameGeometry().topLeft();
    main->exitAction->trigger();

    startAgain();
    EXPECT_EQ(main->frameGeometry().topLeft(), mainAt);
    windows = showAll();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(windows[i]->frameGeometry().topLeft(), frames[i].topLeft()) << kNames[i];
        EXPECT_EQ(windows[i]->size(), sizes[i]) << kNames[i];
    }

    // Only the node window shown in the next run: the others keep theirs.
    main->exitAction->trigger();
    startAgain();
    main->nodeTableAction->trigger();
    main->main_inp()->move(40, 200);
    main->exitAction->trigger();
    startAgain();
    windows = showAll();
    EXPECT_EQ(windows[0]->frameGeometry().topLeft(), QPoint(40, 200));
    EXPECT_EQ(windows[3]->frameGeometry().topLeft(), frames[3].topLeft());
}

// Places remembered on a larger screen, or on a monitor since removed:
// MAIN is pulled back onto this screen, its menus within reach; the child
// windows, some of which no longer lie on it, are placed afresh, as the
// first time, each at the size it had where there is room. Pulled back
// one by one they landed on one another (the figure over the results).
TEST_F(WindowPlacementTest, APlaceOffTheScreenIsPulledBackOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // As the program writes them: each frame with the edges this window
    // manager draws (none at the top and left offscreen, 4 pixels at the
    // right and the foot).
    settings::setWindowPlace(QStringLiteral("MAIN"),
                             {QRect(QPoint(3000, 40), main->frameGeometry().size()), main->size()});
    settings::setWindowPlace(QStringLiteral("main_inp"), {QRect(2400, 1200, 530, 459), QSize(526, 455)});
    settings::setWindowPlace(QStringLiteral("main_memb"), {QRect(-900, 300, 600, 450), QSize(596, 446)});
    settings::setWindowPlace(QStringLiteral("main_exe"), {QRect(1200, 700, 704, 489), QSize(700, 485)});
    // The figure as it stood beside the results on 1600×1000: on this
    // screen too, but the results' place is not.
    settings::setWindowPlace(QStringLiteral("main_fig"), {QRect(0, 67, 868, 609), QSize(864, 605)});
    startAgain();
    // At the right edge, as near as it can be to where it was.
    EXPECT_TRUE(screen.contains(main->frameGeometry()));
    EXPECT_EQ(main->frameGeometry().topRight(), QPoint(screen.right(), 40));
    const std::array<QWidget*, 4> windows = showAll();
    Desk desk = main->childDesk();
    std::vector<QRect> frames;
    for (QWidget* w : windows) frames.push_back(w->frameGeometry());
    const Laid w = laid(desk, frames);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_TRUE(screen.contains(w.frames[i]));
        EXPECT_FALSE(w.frames[i].intersects(desk.menuBar));
    }
    EXPECT_FALSE(w.frames[kFigure].intersects(w.frames[kResults]));
    for (const std::string& c : coveredButtons(w)) {
        EXPECT_TRUE(c == "figure over node" || c == "figure over member") << c;
    }
    // Smaller than it was, but still a figure that reads.
    EXPECT_LT(windows[kFigure]->width(), 864);
    EXPECT_GE(windows[kFigure]->width() * 5, FigureWindow::openingSize().width() * 3);
}

// Windows the user has moved where no window can open clear of their
// buttons: the next one still opens on the screen and off the window it is
// read beside, not in a cascade over it.
TEST(WindowPlan, AWindowOpeningAmongWindowsMovedInTheWayStaysOffItsNeighbour) {
    Desk d;
    d.screen = QRect(0, 0, 1366, 768);
    d.frame = QMargins(1, 20, 1, 5);
    d.mainFrame = QRect(0, 0, 364, 44);
    d.menuBar = QRect(1, 20, 362, 19);
    const QRect entryButtons(0, 8, 137, 33);
    d.windows = {
        {QSize(524, 429), QSize(524, 429), entryButtons, QRect(665, 60, 526, 454)},
        {QSize(596, 418), QSize(596, 418), entryButtons, QRect(700, 300, 598, 443)},
        {QSize(699, 458), QSize(699, 458), QRect(8, 8, 145, 33), std::nullopt},
        {QSize(648, 454), QSize(576, 403), QRect(8, 8, 225, 33), QRect(0, 60, 650, 479)},
    };
    d.neverOver = {{kResults, kFigure}};
    d.mayCover = kFigure;
    const std::vector<QRect> plan = planWindows(d);
    EXPECT_TRUE(d.screen.contains(plan[kResults]));
    EXPECT_FALSE(plan[kResults].intersects(plan[kFigure]));
    EXPECT_FALSE(plan[kResults].intersects(d.menuBar));
    for (int i : {0, 1, kFigure}) EXPECT_EQ(plan[i], *d.windows[i].standing) << kNames[i];
}

TEST(KeepOnScreen, PullsAFrameBackOntoTheScreenItOverlapsMost) {
    const QRect left(0, 0, 1366, 768);
    const QRect right(1366, 0, 1920, 1080);
    const QSize fixed(700, 480);
    const struct {
        const char* name;
        QList<QRect> screens;
        QRect frame;
        QSize least;
        QRect kept;
    } cases[] = {
        {"on the screen: left as it is", {left}, QRect(100, 100, 700, 480), fixed, QRect(100, 100, 700, 480)},
        {"past the right edge", {left}, QRect(1000, 100, 700, 480), fixed, QRect(666, 100, 700, 480)},
        {"above the top", {left}, QRect(100, -50, 700, 480), fixed, QRect(100, 0, 700, 480)},
        {"on a monitor since removed", {left}, QRect(2400, 1200, 700, 480), fixed, QRect(666, 288, 700, 480)},
        {"mostly on the second screen", {left, right}, QRect(1200, 900, 700, 480), fixed, QRect(1366, 600, 700, 480)},
        {"wholly on the second screen", {left, right}, QRect(2000, 300, 700, 480), fixed, QRect(2000, 300, 700, 480)},
        {"too large, may shrink", {left}, QRect(200, 100, 1800, 1100), QSize(576, 403), QRect(0, 0, 1366, 768)},
        {"too large, may not: its title bar stays on",
         {left},
         QRect(200, 100, 1800, 1100),
         QSize(1800, 1100),
         QRect(0, 0, 1800, 1100)},
        {"may shrink only so far", {left}, QRect(200, 100, 1800, 1100), QSize(1500, 403), QRect(0, 0, 1500, 768)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepOnScreen(c.frame, c.screens, c.least), c.kept);
    }
}

}  // namespace
}  // namespace pf::test
