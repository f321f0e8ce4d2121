// ファイル > 最近使ったファイル: the model files opened or saved last, newest
// first, each opened as 開く would open it; and the folder the file dialogs
// start in.
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QWindow>

#include "ui/common_dialog.h"
#include "ui/program_settings.h"
#include "ui_fixture.h"

namespace pf::test {
namespace {

class RecentFilesTest : public UiTest {
protected:
    QString file(const QString& name) const { return QDir::cleanPath(dir.filePath(name)); }

    // The menu as the user sees it on opening ファイル: the paths of its
    // entries, in order, and their captions.
    QStringList listed(QStringList* captions = nullptr) {
        emit main->fileMenu->aboutToShow();
        QStringList paths;
        for (QAction* a : main->recentMenu->actions()) {
            paths << a->data().toString();
            if (captions) *captions << a->text();
        }
        return paths;
    }

    QAction* entryFor(const QString& path) {
        emit main->fileMenu->aboutToShow();
        for (QAction* a : main->recentMenu->actions()) {
            if (a->data().toString() == path) return a;
        }
        ADD_FAILURE() << "no entry for " << path.toStdString();
        return nullptr;
    }

    std::string title() const { return main->windowHandle()->title().toStdString(); }

    // a.rix opened, then b.rix: b on top of the list, a below it.
    std::pair<QString, QString> openTwo() {
        const QString a = file(QStringLiteral("a.rix"));
        const QString b = file(QStringLiteral("b.rix"));
        writeModel(a, 2, 1);
        writeModel(b, 3, 2);
        EXPECT_TRUE(main->openAtStart(a));
        EXPECT_TRUE(main->openAtStart(b));
        return {a, b};
    }

    QTemporaryDir dir;
};

TEST(RecentFileList, NewestFirstEachFileOnceAtMostTheLimit) {
    const QStringList three{QStringLiteral("/m/c.rix"), QStringLiteral("/m/b.rix"), QStringLiteral("/m/a.rix")};
    const struct {
        const char* name;
        QStringList before;
        QString used;
        int limit;
        QStringList after;
    } cases[] = {
        {"the first", {}, QStringLiteral("/m/a.rix"), 8, {QStringLiteral("/m/a.rix")}},
        {"a new one in front",
         three,
         QStringLiteral("/m/d.rix"),
         8,
         {QStringLiteral("/m/d.rix"), QStringLiteral("/m/c.rix"), QStringLiteral("/m/b.rix"),
          QStringLiteral("/m/a.rix")}},
        {"an old one moves to the front",
         three,
         QStringLiteral("/m/a.rix"),
         8,
         {QStringLiteral("/m/a.rix"), QStringLiteral("/m/c.rix"), QStringLiteral("/m/b.rix")}},
        {"the same file named another way",
         three,
         QStringLiteral("/m/x/../b.rix"),
         8,
         {QStringLiteral("/m/b.rix"), QStringLiteral("/m/c.rix"), QStringLiteral("/m/a.rix")}},
        {"the oldest dropped at the limit",
         three,
         QStringLiteral("/m/d.rix"),
         3,
         {QStringLiteral("/m/d.rix"), QStringLiteral("/m/c.rix"), QStringLiteral("/m/b.rix")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings::withRecentFile(c.before, c.used, c.limit), c.after);
    }
}

// Files opened (by 開く, by name at start) and saved go in front; the list
// keeps the last eight; an entry opens its file.
TEST_F(RecentFilesTest, OpenedAndSavedFilesAreListedNewestFirstAndOpenFromTheMenu) {
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(main->recentMenu->menuAction()->isEnabled());
    std::vector<QString> files;
    for (int k = 1; k <= 10; ++k) {
        files.push_back(file(QStringLiteral("m%1.rix").arg(k)));
        writeModel(files.back(), k, k - 1);
    }
    for (int k = 0; k < 9; ++k) ASSERT_TRUE(main->openAtStart(files[k]));
    desktop.dialogAnswers.push_back(files[9].toStdString());
    main->openAction->trigger();
    QStringList captions;
    const QStringList expected{files[9], files[8], files[7], files[6], files[5], files[4], files[3], files[2]};
    EXPECT_EQ(listed(&captions), expected);
    EXPECT_TRUE(main->recentMenu->menuAction()->isEnabled());
    // The digit is the entry's key.
    EXPECT_EQ(captions.front(), QStringLiteral("&1 ") + QDir::toNativeSeparators(files[9]));
    EXPECT_EQ(captions.back(), QStringLiteral("&8 ") + QDir::toNativeSeparators(files[2]));

    // A click on the fourth opens m7.rix, which moves to the front.
    entryFor(files[6])->trigger();
    EXPECT_EQ(title(), "m7.rix - 平面応力解析");
    EXPECT_EQ(program->tables.nodeCountText.text(), "7");
    EXPECT_EQ(listed().mid(0, 3), (QStringList{files[6], files[9], files[8]}));

    // Saved under another name: that one is in front, and the model's own
    // dialog offers it next.
    const QString saved = file(QStringLiteral("saved.rix"));
    desktop.dialogAnswers.push_back(saved.toStdString());
    main->saveAsAction->trigger();
    EXPECT_EQ(listed().front(), saved);
    EXPECT_EQ(main->fileDialog->lastPath(), saved);
    EXPECT_EQ(listed().size(), 8);
}

// An entry asks first about unsaved changes, as 開く does; キャンセル keeps
// the tables and the list as they are.
TEST_F(RecentFilesTest, AnEntryAsksFirstAboutUnsavedChanges) {
    const auto [a, b] = openTwo();
    program->tables.nodeCountText.setText("5");
    ASSERT_TRUE(program->modelModified());
    desktop.answers.push_back(Answer::Cancel);
    entryFor(a)->trigger();
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text, "保存しますか？");
    EXPECT_EQ(title(), "b.rix* - 平面応力解析");
    EXPECT_EQ(listed(), (QStringList{b, a}));
    desktop.answers.push_back(Answer::No);
    entryFor(a)->trigger();
    EXPECT_EQ(title(), "a.rix - 平面応力解析");
    EXPECT_EQ(listed(), (QStringList{a, b}));
}

// A file gone since (deleted, moved, a drive not mounted) gets 開く's
// message and leaves the list; one that is there but does not read stays.
TEST_F(RecentFilesTest, AFileGoneSinceIsReportedAndLeavesTheList) {
    const auto [a, b] = openTwo();
    ASSERT_TRUE(QFile::remove(a));
    entryFor(a)->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの読み込みに失敗しました。"});
    EXPECT_EQ(title(), "b.rix - 平面応力解析");
    EXPECT_EQ(listed(), QStringList{b});

    QFile broken(b);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a model\r\n");
    broken.close();
    desktop.messages.clear();
    entryFor(b)->trigger();
    EXPECT_EQ(desktop.messageTexts(), std::vector<std::string>{"ファイルの読み込みに失敗しました。"});
    EXPECT_EQ(listed(), QStringList{b});
}

// The list outlives the run: the next one offers the same files.
TEST_F(RecentFilesTest, TheListIsThereInTheNextRun) {
    const QString a = file(QStringLiteral("a&b.rix"));
    writeModel(a, 2, 1);
    ASSERT_TRUE(main->openAtStart(a));
    main.reset();
    program = std::make_unique<Program>(desktop);
    main = std::make_unique<MainWindow>(*program);
    main->show();
    QStringList captions;
    EXPECT_EQ(listed(&captions), QStringList{a});
    // An & in a name is shown, not taken for the entry's key.
    EXPECT_TRUE(captions.front().endsWith(QStringLiteral("a&&b.rix")));
    entryFor(a)->trigger();
    EXPECT_EQ(title(), "a&b.rix - 平面応力解析");
}

// The file dialogs start in the folder where a file was chosen last, by
// any of them, in this run or the one before; one that already chose a
// file offers that file again.
TEST_F(RecentFilesTest, TheDialogsStartInTheLastFolderUsed) {
    QTemporaryDir other;
    const FileDialogSpec spec{DialogKind::Open, "ファイルを開く", "RIX File (*.rix)|*.rix|", "rix"};
    {
        CommonDialog results(main.get());
        results.remember(other.filePath(QStringLiteral("results.csv")));
    }
    CommonDialog fresh(main.get());
    QFileDialog dialog;
    fresh.prepare(dialog, spec);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(other.path()).canonicalPath());

    const QString chosen = file(QStringLiteral("portal.rix"));
    fresh.remember(chosen);
    QFileDialog again;
    fresh.prepare(again, spec);
    EXPECT_EQ(QDir(again.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(settings::lastFolder(), dir.path());

    // A folder since removed: the dialog starts where Qt starts it.
    settings::setLastFolder(dir.filePath(QStringLiteral("gone")));
    CommonDialog next(main.get());
    QFileDialog third;
    next.prepare(third, spec);
    EXPECT_TRUE(QFileInfo(third.directory().path()).isDir());
}

}  // namespace
}  // namespace pf::test
