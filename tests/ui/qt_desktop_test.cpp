#include "ui/qt_desktop.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "ui/common_dialog.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

TEST(QtFileFilter, TurnsLabelPatternPairsIntoQtsFilterList) {
    // Each label is followed by the patterns Qt filters by; "*.*" lists
    // every file, names without a dot included.
    EXPECT_EQ(qtFileFilter("RIX File (*.rix)|*.rix|All Files (*.*)|*.*|"), "RIX File (*.rix) (*.rix);;All Files (*.*) (*)");
    EXPECT_EQ(qtFileFilter("CSV File (*.csv)|*.csv|All Files (*.*)|*.*|"), "CSV File (*.csv) (*.csv);;All Files (*.*) (*)");
    EXPECT_EQ(qtFileFilter("Models|*.rix;*.txt|"), "Models (*.rix *.txt)");
    EXPECT_EQ(qtFileFilter(""), "");
}

// The dialog as CommonDialog1 shows it (set up, never opened).
TEST(CommonDialogTest, SetsUpTheDialogAndOffersThePathChosenLast) {
    QWidget window;
    CommonDialog component(&window);
    EXPECT_EQ(component.objectName(), "CommonDialog1");
    const FileDialogSpec save{DialogKind::Save, "ファイルを保存する", "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|", "rix"};
    {
        QFileDialog dialog;
        component.prepare(dialog, save);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "ファイルを保存する");
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"RIX File (*.rix) (*.rix)", "All Files (*.*) (*)"}));
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));  // shown as the labels alone
        EXPECT_EQ(dialog.defaultSuffix(), "rix");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    }
    QTemporaryDir dir;
    const QString last = dir.filePath(QStringLiteral("frame.rix"));
    component.remember(last);
    QFileDialog dialog;
    FileDialogSpec open = save;
    open.kind = DialogKind::Open;
    open.title = "ファイルを開く";
    component.prepare(dialog, open);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog.selectedFiles().value(0), last);
}

TEST(QtDesktopMessage, BoxHasTheTitleTheOkButtonAndTheIconAsked) {
    for (const Icon icon : {Icon::Warning, Icon::None}) {
        const auto box = QtDesktop::messageBox("入力に誤りがあります。", icon, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), "平面応力解析");
        EXPECT_EQ(box->text().toStdString(), "入力に誤りがあります。");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box->icon(), icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    }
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
