#include "ui/qt_desktop.h"

#include "ui/common_dialog.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

TEST(QtFileFilter, TurnsLabelPatternPairsIntoQtsFilterList) {
    EXPECT_EQ(qtFileFilter("RIX File (*.rix)|*.rix|All Files (*.*)|*.*|"), "RIX File (*.rix);;All Files (*.*)");
    EXPECT_EQ(qtFileFilter("CSV File (*.csv)|*.csv|All Files (*.*)|*.*|"), "CSV File (*.csv);;All Files (*.*)");
    // A label that does not name its pattern gets it, or Qt would list nothing.
    EXPECT_EQ(qtFileFilter("Models|*.rix;*.txt|"), "Models (*.rix;*.txt)");
    EXPECT_EQ(qtFileFilter(""), "");
}

class QtDesktopTest : public UiTest {
protected:
    QtDesktopTest() {
        qtDesktop.setWindowLookup([this](WindowName name) { return main->windowNamed(name); });
    }
    QtDesktop qtDesktop;
};

TEST_F(QtDesktopTest, TheHourglassIsPerWindow) {
    ResultsWindow& results = showResults();
    qtDesktop.setBusyPointer(WindowName::MAIN, true);
    EXPECT_EQ(main->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(results.testAttribute(Qt::WA_SetCursor));
    qtDesktop.setBusyPointer(WindowName::main_exe, true);
    EXPECT_EQ(results.cursor().shape(), Qt::WaitCursor);
    qtDesktop.setBusyPointer(WindowName::MAIN, false);
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(results.cursor().shape(), Qt::WaitCursor);
    // A window that does not exist yet has no pointer to set.
    qtDesktop.setBusyPointer(WindowName::main_inp, true);
    EXPECT_EQ(main->main_inp(), nullptr);
}

}  // namespace
}  // namespace pf::test
