#include "ui/qt_desktop.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include "program/figure_source.h"
#include "ui/common_dialog.h"
#include "ui/desktop_program.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

TEST(QtFileFilter, TurnsLabelPatternPairsIntoQtsFilterList) {
    // Each label is followed by the patterns Qt filters by; "*.*" lists
    // every file, names without a dot included.
    EXPECT_EQ(qtFileFilter("RIX File (*.rix)|*.rix|All Files (*.*)|*.*|"),
              "RIX File (*.rix) (*.rix);;All Files (*.*) (*)");
    EXPECT_EQ(qtFileFilter("CSV File (*.csv)|*.csv|All Files (*.*)|*.*|"),
              "CSV File (*.csv) (*.csv);;All Files (*.*) (*)");
    EXPECT_EQ(qtFileFilter("Models|*.rix;*.txt|"), "Models (*.rix *.txt)");
    EXPECT_EQ(qtFileFilter(""), "");
}

// The extension each choice gives a name typed without one, from the list as
// qtFileFilter shapes it.
TEST(QtFileFilter, SuffixIsTheFirstPlainExtensionOfTheChoice) {
    const QStringList figure = qtFileFilter(figureDialog().filter).split(QStringLiteral(";;"));
    ASSERT_EQ(figure.size(), 3);
    EXPECT_EQ(filterSuffix(figure[0]), "pdf");
    EXPECT_EQ(filterSuffix(figure[1]), "svg");
    EXPECT_EQ(filterSuffix(figure[2]), "png");
    EXPECT_EQ(filterSuffix(qtFileFilter("Models|*.rix;*.txt|")), "rix");
    EXPECT_EQ(filterSuffix(qtFileFilter("All Files (*.*)|*.*|")), "");  // every file: no extension of its own
    EXPECT_EQ(filterSuffix(qtFileFilter("Old|*.r?x;*.csv|")), "csv");
    EXPECT_EQ(filterSuffix(QStringLiteral("Plain")), "");
}

// The dialog as fileDialog shows it (set up, never opened).
TEST(CommonDialogTest, SetsUpTheDialogAndOffersThePathChosenLast) {
    QWidget window;
    CommonDialog component(&window);
    EXPECT_EQ(component.objectName(), "CommonDialog1");
    const FileDialogSpec save{DialogKind::Save, "ファイルを保存する", "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|",
                              "rix"};
    {
        QFileDialog dialog;
        component.prepare(dialog, save);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "ファイルを保存する");
        EXPECT_EQ(dialog.nameFilters(), (QStringList{"RIX File (*.rix) (*.rix)", "All Files (*.*) (*)"}));
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));  // shown as the labels alone
        EXPECT_EQ(dialog.defaultSuffix(), "rix");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));  // the dialog the translations reach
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

// 図の保存 as a user goes through it: the file type chosen with the keyboard,
// a name typed and Enter. A name typed without an extension takes the chosen
// type's; one typed with its own keeps it; a choice that names no extension
// (All Files) leaves the program's own.
TEST(CommonDialogTest, ANameTypedWithoutExtensionTakesTheChosenTypes) {
    const FileDialogSpec model{DialogKind::Save, "ファイルを保存する", "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|",
                               "rix"};
    struct Case {
        const char* name;
        FileDialogSpec spec;
        std::vector<Qt::Key> choose;  // keys pressed on the file type box
        const char* typed;
        const char* saved;
        bool typedFirst = false;  // the name typed before the type is chosen
    };
    const Case cases[] = {
        {"SVG", figureDialog(), {Qt::Key_Down}, "frame", "frame.svg"},
        {"PNG", figureDialog(), {Qt::Key_Down, Qt::Key_Down}, "frame", "frame.png"},
        {"PDF again after SVG", figureDialog(), {Qt::Key_Down, Qt::Key_Up}, "frame", "frame.pdf"},
        {"PDF left as offered", figureDialog(), {}, "frame", "frame.pdf"},
        {"SVG chosen, PDF typed", figureDialog(), {Qt::Key_Down}, "frame.pdf", "frame.pdf"},
        {"SVG chosen, a dotted name", figureDialog(), {Qt::Key_Down}, "frame.v2", "frame.v2"},
        {"PNG chosen after the name", figureDialog(), {Qt::Key_Down, Qt::Key_Down}, "frame", "frame.png", true},
        {"All Files", model, {Qt::Key_Down}, "model", "model.rix"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        CommonDialog component(&window);
        component.remember(dir.filePath(QStringLiteral("last.") + QString::fromStdString(c.spec.defaultExt)));
        bool driven = false;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* types = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!types || !name) {
                if (dialog) dialog->reject();
                return;
            }
            const auto typeName = [&] {
                name->setFocus();
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, QString::fromUtf8(c.typed));
            };
            if (c.typedFirst) typeName();
            types->setFocus();
            for (const Qt::Key key : c.choose) QTest::keyClick(types, key);
            if (!c.typedFirst) typeName();
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
            driven = true;
        });
        const std::optional<QString> chosen = component.ask(c.spec);
        ASSERT_TRUE(driven);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(QFileInfo(*chosen).fileName().toStdString(), c.saved);
        EXPECT_EQ(QFileInfo(*chosen).absolutePath(), QDir(dir.path()).absolutePath());
    }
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

// The window frame shows the whole title: every box is at least as wide as
// the title in the title bar's font, bold, with room beside it for the
// frame's icon and its three buttons (a title bar's height each). Boxes of
// short messages were narrower, and the frame cut the title to 「平面… 解析」.
TEST(QtDesktopMessage, BoxIsWideEnoughForItsWholeTitle) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int needed = metrics.horizontalAdvance(QString::fromUtf8(QtDesktop::kTitle)) + 4 * metrics.height();
    std::vector<std::unique_ptr<QMessageBox>> boxes;
    boxes.push_back(QtDesktop::messageBox("入力に誤りがあります。", Icon::Warning, nullptr));
    boxes.push_back(QtDesktop::messageBox("入力に誤りがあります。\n節点数が空欄です。", Icon::Warning, nullptr));
    boxes.push_back(QtDesktop::messageBox("OK", Icon::None, nullptr));
    // A detail lays the box out anew after it was made.
    boxes.push_back(QtDesktop::messageBox("ファイルの書き込みに失敗しました。", Icon::None, nullptr));
    boxes.back()->setDetailedText(QStringLiteral("/tmp/m.rix: 書き込めません（ディスクに空きがありません）"));
    boxes.push_back(QtDesktop::questionBox("保存しますか？", Question::YesNo, nullptr));
    for (const auto& box : boxes) {
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), needed) << box->text().toStdString();
        box->hide();
    }
}

// 保存しますか？ with Qt's own buttons, in Japanese; Escape is キャンセル,
// or いいえ where there is no キャンセル.
TEST(QtDesktopQuestion, AsksWithTheStandardButtonsInJapanese) {
    const std::unique_ptr<QTranslator> japanese = installQtJapanese();
    ASSERT_NE(japanese, nullptr);
    const auto box = QtDesktop::questionBox("保存しますか？", Question::YesNoCancel, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "平面応力解析");
    EXPECT_EQ(box->text().toStdString(), "保存しますか？");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");  // Qt's own, access key and all
    EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), "いいえ(&N)");
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text().toStdString(), "キャンセル");
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    const auto yesNo = QtDesktop::questionBox("出力しますか？", Question::YesNo, nullptr);
    EXPECT_EQ(yesNo->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
    QCoreApplication::removeTranslator(japanese.get());
}

// The answer is the button clicked; Escape on the box answers キャンセル.
TEST(QtDesktopQuestion, TheAnswerIsTheButtonClicked) {
    class Clicking : public QtDesktop {
    public:
        QMessageBox::StandardButton press = QMessageBox::NoButton;

    protected:
        int runQuestionBox(QMessageBox& box) override {
            if (press == QMessageBox::NoButton) {
                QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
            } else {
                QTimer::singleShot(0, &box, [&box, b = press] { box.button(b)->click(); });
            }
            return QtDesktop::runQuestionBox(box);
        }
    };
    Clicking desktop;
    const std::vector<std::pair<QMessageBox::StandardButton, Answer>> cases = {{QMessageBox::Yes, Answer::Yes},
                                                                               {QMessageBox::No, Answer::No},
                                                                               {QMessageBox::Cancel, Answer::Cancel},
                                                                               {QMessageBox::NoButton, Answer::Cancel}};
    for (const auto& [press, answer] : cases) {
        desktop.press = press;
        EXPECT_EQ(desktop.ask("保存しますか？", Question::YesNoCancel), answer) << press;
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
    // A window that does not exist yet has no pointer to set. (All of them
    // exist once one is shown: they are measured to plan their places.)
    qtDesktop.setBusyPointer(WindowName::main_inp, true);
    EXPECT_EQ(main->main_inp(), nullptr);
    ResultsWindow& results = showResults();
    EXPECT_FALSE(main->main_inp()->testAttribute(Qt::WA_SetCursor));
    qtDesktop.setBusyPointer(WindowName::MAIN, true);
    EXPECT_EQ(main->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(results.testAttribute(Qt::WA_SetCursor));
    qtDesktop.setBusyPointer(WindowName::main_exe, true);
    EXPECT_EQ(results.cursor().shape(), Qt::WaitCursor);
    qtDesktop.setBusyPointer(WindowName::MAIN, false);
    EXPECT_EQ(main->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(results.cursor().shape(), Qt::WaitCursor);
}

// A command's progress box comes up only once the command has taken 0.3 s,
// over every window, with the program's title and the label asked for.
// キャンセル, where the command offers it, is heard until the command says
// it can no longer stop; without it, neither Escape nor the window frame's
// close button takes the box away from a command still under way.
TEST_F(QtDesktopTest, ProgressComesUpAfterAMomentAndIsCancelledOnlyWhereOffered) {
    ResultsWindow& results = showResults();
    const auto cancelButton = [this] {
        QPushButton* b = qtDesktop.progressDialog()->findChild<QPushButton*>();
        return b && b->isVisible() ? b : nullptr;
    };
    const auto stepAfter = [this](int ms, int done) {
        QThread::msleep(static_cast<unsigned long>(ms));
        qtDesktop.stepProgress(done);
    };

    // Nearly done at once: a command over that soon shows nothing. (Qt's
    // box also comes up early for a command whose steps foretell a long
    // one.)
    qtDesktop.beginProgress("計算しています…", 1000, true);
    stepAfter(0, 999);
    ASSERT_NE(qtDesktop.progressDialog(), nullptr);
    EXPECT_FALSE(qtDesktop.progressDialog()->isVisible());
    stepAfter(350, 1000);
    QProgressDialog& box = *qtDesktop.progressDialog();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), &box);
    EXPECT_EQ(box.labelText().toStdString(), "計算しています…");
    EXPECT_EQ(box.windowTitle().toStdString(), QtDesktop::kTitle);
    ASSERT_NE(cancelButton(), nullptr);
    EXPECT_EQ(cancelButton()->text().toStdString(), "キャンセル");
    EXPECT_FALSE(qtDesktop.progressCancelled());
    cancelButton()->click();
    EXPECT_TRUE(qtDesktop.progressCancelled());
    qtDesktop.endProgress();
    EXPECT_EQ(qtDesktop.progressDialog(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    for (const bool endsCancelling : {false, true}) {
        qtDesktop.beginProgress("保存しています…", 3, endsCancelling);
        if (endsCancelling) qtDesktop.endCancelling();
        stepAfter(350, 1);
        QProgressDialog& saving = *qtDesktop.progressDialog();
        ASSERT_TRUE(saving.isVisible()) << endsCancelling;
        EXPECT_EQ(cancelButton(), nullptr) << endsCancelling;
        QTest::keyClick(&saving, Qt::Key_Escape);
        saving.close();
        qtDesktop.stepProgress(2);
        EXPECT_TRUE(saving.isVisible()) << endsCancelling;
        EXPECT_FALSE(qtDesktop.progressCancelled()) << endsCancelling;
        qtDesktop.endProgress();
    }
    EXPECT_TRUE(results.isVisible());
}

// The Qt desktop with the program's windows, whose message boxes and file
// dialogs are recorded instead of shown: each "dialog" is a window of its
// owner that comes up and goes again, after which a window manager may
// have handed the focus to any window.
class MessageOwnerTest : public UiTest {
protected:
    class ScriptedQtDesktop : public QtDesktop {
    public:
        std::optional<std::string> askFile(DialogOwner owner, const FileDialogSpec&) override {
            QWidget* window = owner == DialogOwner::MAIN ? lookup(WindowName::MAIN) : lookup(WindowName::main_exe);
            QDialog dialog(window);
            dialog.show();
            activate(&dialog);
            dialog.hide();
            if (afterDialog) afterDialog();
            return "/planeframe-no-such-folder/x";  // a save that fails
        }
        std::vector<QWidget*> owners;
        std::function<void()> afterDialog;
        std::function<QWidget*(WindowName)> lookup;

    protected:
        void runMessageBox(QMessageBox& box) override {
            owners.push_back(box.parentWidget());
            details.push_back(box.detailedText().toStdString());
        }

    public:
        std::vector<std::string> details;
    };

    MessageOwnerTest() {
        main.reset();
        program = std::make_unique<Program>(qt);
        main = std::make_unique<MainWindow>(*program);
        qt.lookup = [this](WindowName name) { return main->windowNamed(name); };
        qt.setWindowLookup(qt.lookup);
        main->show();
    }
    ~MessageOwnerTest() override {
        main.reset();
        program.reset();
    }
    ScriptedQtDesktop qt;
};

TEST_F(MessageOwnerTest, AMessageBelongsToTheWindowWhoseCommandItIs) {
    ResultsWindow& results = showResults();
    activate(&results);
    // 結果出力 failed, and MAIN active once the dialog has gone.
    qt.afterDialog = [this] { activate(main.get()); };
    results.exportButton->click();
    ASSERT_EQ(qt.owners.size(), 1u);
    EXPECT_EQ(qt.owners[0], &results);

    // 保存 failed with the results window active afterwards.
    qt.afterDialog = [&results] { activate(&results); };
    main->saveAction->trigger();
    ASSERT_EQ(qt.owners.size(), 2u);
    EXPECT_EQ(qt.owners[1], main.get());

    // 確定終了 of the node window with an empty count, MAIN active.
    NodeInputWindow& nodes = showNodes();
    activate(main.get());
    nodes.confirmButton->click();
    ASSERT_EQ(qt.owners.size(), 3u);
    EXPECT_EQ(qt.owners[2], &nodes);

    // F5 in the node window: the run's message stands over it, and once it
    // is read the keys go back to the table, not to MAIN.
    activate(&nodes);
    main->runAction->trigger();
    ASSERT_GE(qt.owners.size(), 4u);
    EXPECT_EQ(qt.owners[3], &nodes);

    // A failed file names itself and the cause behind the box's details.
    const std::string cause =
        "/planeframe-no-such-folder/x: フォルダを開けません（ファイルまたはフォルダがありません）";
    qt.details.resize(3);
    EXPECT_EQ(qt.details, (std::vector<std::string>{cause, cause, ""}));
}

// The standard dialogs read in Japanese whatever the system's locale: the
// file dialog's buttons and its question before replacing a file.
TEST(QtTranslations, StandardDialogsReadInJapanese) {
    const std::unique_ptr<QTranslator> japanese = installQtJapanese();
    ASSERT_NE(japanese, nullptr);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "キャンセル");
    const QString replace =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    EXPECT_TRUE(replace.contains(QStringLiteral("置き換え"))) << replace.toStdString();
    QCoreApplication::removeTranslator(japanese.get());
}

}  // namespace
}  // namespace pf::test
