#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_test_support.h"
#include "files/cp932.h"
#include "support/worked_examples.h"

namespace pf::test {
namespace {

const char* const kReadFailed = "ファイルの読み込みに失敗しました。";
const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

// The model of model_mixed.rix: Japanese remarks, blanks around texts, empty
// cells, texts that would not convert, and a member count of 2.5 (rows 1
// and 2; row 3 is typed but not part of the model).
const Rows kMixedNodes = {
    {"0", " 0 ", "1", "1", "1", "", "", "", "支点Ａ①"},
    {"3.5", "abc", "0", "", "0", "１０", "-10", "0", " 梁の中央 ～ \\ "},
    {"", "", "", "", "", "", "", "", ""},
};
const Rows kMixedMembers = {
    {"1", "2", "1", "1", "20000", "100", "1000", "柱 H-200×100"},
    {"2", "3", "1", "0", "2168.21", "1e2", "40000", ""},
};

class ModelFile : public ::testing::Test {
protected:
    TempDir dir;
    ProgramUnderTest p;

    void typeMixedModel() {
        typeModel(p.tables, "3", kMixedNodes, " 2.5 ", kMixedMembers);
        typeRows(p.tables.memberGrid, {{}, {}, {"9", "9", "9", "9", "9", "9", "9", "not saved"}});
    }
    bool save(const std::string& path) {
        p.desktop.dialogAnswers.push_back(path);
        return p.files.saveModelAs().has_value();
    }
    bool open(const std::string& path) {
        p.desktop.dialogAnswers.push_back(path);
        return p.files.openModel().has_value();
    }
    // The pointer turned busy once and back, GRID_BUSY back at 0.
    void expectRestored(WindowName window) {
        const std::vector<RecordingDesktop::PointerChange> expected = {{window, true}, {window, false}};
        EXPECT_EQ(p.desktop.pointerChanges, expected);
        EXPECT_EQ(p.tables.flags.GRID_BUSY, 0);
    }
};

// The three commands that ask for their file, each true when it went
// through: tables of cases name them alike.
bool askAndOpen(FileCommands& f) { return f.openModel().has_value(); }
bool askAndSave(FileCommands& f) { return f.saveModelAs().has_value(); }
bool askAndExport(FileCommands& f) { return f.exportResults(); }

TEST_F(ModelFile, SaveWritesQuotedItemsInCp932WithCrLf) {
    typeMixedModel();
    ASSERT_TRUE(save(dir.file("model.rix")));

    EXPECT_EQ(readBytes(dir.file("model.rix")), readBytes(fixture("model_mixed.rix")));
    EXPECT_TRUE(p.desktop.messages.empty());
    ASSERT_EQ(p.desktop.dialogs.size(), 1u);
    const auto& d = p.desktop.dialogs[0];
    EXPECT_EQ(d.owner, DialogOwner::MAIN);
    EXPECT_EQ(d.spec.kind, DialogKind::Save);
    EXPECT_EQ(d.spec.title, "ファイルを保存する");
    EXPECT_EQ(d.spec.filter, "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|");
    EXPECT_EQ(d.spec.defaultExt, "rix");
    expectRestored(WindowName::MAIN);
    // The last cells read.
    EXPECT_EQ(std::pair(p.tables.nodeGrid.row(), p.tables.nodeGrid.col()), std::pair(3, 9));
    EXPECT_EQ(std::pair(p.tables.memberGrid.row(), p.tables.memberGrid.col()), std::pair(2, 8));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"model.rix"});
}

TEST_F(ModelFile, SaveWithBothCountsZeroWritesTwoLines) {
    p.tables.nodeCountText.setText("0");
    p.tables.memberCountText.setText("0");
    p.tables.nodeGrid.setRow(5);
    ASSERT_TRUE(save(dir.file("empty.rix")));
    EXPECT_EQ(readBytes(dir.file("empty.rix")), readBytes(fixture("counts_zero.rix")));
    // A count below 1 does not move the current cell.
    EXPECT_EQ(std::pair(p.tables.nodeGrid.row(), p.tables.nodeGrid.col()), std::pair(5, 1));
    EXPECT_EQ(std::pair(p.tables.memberGrid.row(), p.tables.memberGrid.col()), std::pair(1, 1));
}

TEST_F(ModelFile, SaveWalksRowFirstWithGridBusySet) {
    typeModel(p.tables, "2", {{"1"}, {"2"}}, "0", {});
    p.tables.nodeGrid.setRow(1);
    p.tables.nodeGrid.setCol(1);
    std::vector<std::vector<int>> seen;  // row, column, GRID_BUSY
    p.tables.nodeGrid.currentCellChanged.connect([&] {
        seen.push_back({p.tables.nodeGrid.row(), p.tables.nodeGrid.col(), p.tables.flags.GRID_BUSY});
    });
    ASSERT_TRUE(save(dir.file("walk.rix")));

    std::vector<std::vector<int>> expected;
    for (int c = 2; c <= 9; ++c) expected.push_back({1, c, 1});
    expected.push_back({2, 9, 1});  // row first: the column is still 9
    for (int c = 1; c <= 9; ++c) expected.push_back({2, c, 1});
    EXPECT_EQ(seen, expected);
}

TEST_F(ModelFile, OpenGivesBackEveryCellAndCountText) {
    // The model of a 5-node frame is there before; the file replaces it.
    const auto& portal = workedExamples()[5];
    typeModel(p.tables, portal);
    p.tables.nodeCountText.setText("5");
    typeRows(p.tables.nodeGrid, {{}, {}, {}, {}, {"9", "9", "9", "9", "9", "9", "9", "9", "fifth"}});
    const auto resultsBefore = snapshot(p.tables);

    ASSERT_TRUE(open(fixture("model_mixed.rix")));

    EXPECT_TRUE(p.desktop.messages.empty());
    ASSERT_EQ(p.desktop.dialogs.size(), 1u);
    EXPECT_EQ(p.desktop.dialogs[0].owner, DialogOwner::MAIN);
    EXPECT_EQ(p.desktop.dialogs[0].spec.kind, DialogKind::Open);
    EXPECT_EQ(p.desktop.dialogs[0].spec.title, "ファイルを開く");
    EXPECT_EQ(p.desktop.dialogs[0].spec.filter, "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|");
    EXPECT_EQ(p.desktop.dialogs[0].spec.defaultExt, "rix");
    expectRestored(WindowName::MAIN);

    EXPECT_EQ(p.tables.nodeCountText.text(), "3");
    EXPECT_EQ(p.tables.memberCountText.text(), " 2.5 ");
    Rows nodes = kMixedNodes;
    Rows members = kMixedMembers;
    for (int k = 4; k <= 100; ++k) nodes.push_back(std::vector<std::string>(9));
    for (int k = 3; k <= 100; ++k) members.push_back(std::vector<std::string>(8));
    EXPECT_EQ(readRows(p.tables.nodeGrid, 100, 9), nodes);
    EXPECT_EQ(readRows(p.tables.memberGrid, 100, 8), members);
    // The last cells written.
    EXPECT_EQ(std::pair(p.tables.nodeGrid.row(), p.tables.nodeGrid.col()), std::pair(3, 9));
    EXPECT_EQ(std::pair(p.tables.memberGrid.row(), p.tables.memberGrid.col()), std::pair(2, 8));
    // Results are not part of the model.
    const auto after = snapshot(p.tables);
    EXPECT_EQ(after.results, resultsBefore.results);

    // Saved again, the file comes out byte for byte the same.
    ASSERT_TRUE(save(dir.file("again.rix")));
    EXPECT_EQ(readBytes(dir.file("again.rix")), readBytes(fixture("model_mixed.rix")));
}

TEST_F(ModelFile, OpenAFileWithFewerRowsEmptiesTheRest) {
    typeModel(p.tables, workedExamples()[5]);  // 4 nodes, 3 members
    typeRows(p.tables.nodeGrid, {{}, {}, {}, {}, {"8", "0", "1", "1", "1", "0", "0", "0", "fifth"}});
    writeBytes(dir.file("two.rix"),
               "\"2\"\r\n\"0\",\"0\",\"1\",\"1\",\"1\",\"0\",\"0\",\"0\",\"\"\r\n"
               "\"2\",\"0\",\"0\",\"0\",\"0\",\"0\",\"-10\",\"0\",\"tip\"\r\n\"0\"\r\n");
    ASSERT_TRUE(open(dir.file("two.rix")));
    Rows nodes = {{"0", "0", "1", "1", "1", "0", "0", "0", ""}, {"2", "0", "0", "0", "0", "0", "-10", "0", "tip"}};
    for (int k = 3; k <= 5; ++k) nodes.push_back(std::vector<std::string>(9));
    EXPECT_EQ(readRows(p.tables.nodeGrid, 5, 9), nodes);
    EXPECT_EQ(readRows(p.tables.memberGrid, 3, 8), Rows(3, std::vector<std::string>(8)));
    EXPECT_EQ(p.tables.memberCountText.text(), "0");
    // A count below 1 leaves the current cell where the clearing ended, on
    // the last row that held text: the empty rows past it are not walked.
    EXPECT_EQ(std::pair(p.tables.memberGrid.row(), p.tables.memberGrid.col()), std::pair(3, 8));
}

// The rows of member_loads.rix: a portal frame under floor, point, wind
// and self-weight loads, remarks in Japanese, a quote in one.
const Rows kPortalLoads = {
    {"2", "1", "3", "-10", "", "", "床荷重"},
    {"2", "2", "3", "-20", "", "3", "集中 中央"},
    {"1", "3", "2", "0", "5", "", "風 台形"},
    {"3", "4", "", "77", "", "", "自重 \"鋼\""},
    {"2", "1", "1", "-1.5", "0", "0", ""},
};

void typePortalWithLoads(Tables& t) {
    typeModel(t, "4",
              {{"0", "0", "1", "1", "1", "0", "0", "0", "柱脚"},
               {"0", "4", "0", "0", "0", "10", "0", "0", ""},
               {"6", "4", "0", "0", "0", "0", "0", "0", ""},
               {"6", "0", "1", "1", "1", "0", "0", "0", "柱脚"}},
              "3",
              {{"1", "2", "1", "1", "20500", "84.12", "10800", "柱 H-300×150"},
               {"2", "3", "1", "1", "20500", "84.12", "18700", "梁"},
               {"4", "3", "1", "1", "20500", "84.12", "10800", "柱"}});
    t.loadCountText.setText("5");
    typeRows(t.memberLoadGrid, kPortalLoads);
}

// The member loads follow the members: the 荷重数 line, then a line of
// seven items a row, and they come back cell for cell.
TEST_F(ModelFile, MemberLoadsFollowTheMembersAndComeBack) {
    typePortalWithLoads(p.tables);
    // A row past the count is not part of the model.
    typeRows(p.tables.memberLoadGrid, {{}, {}, {}, {}, {}, {"9", "9", "9", "9", "9", "9", "not saved"}});
    ASSERT_TRUE(save(dir.file("loads.rix")));
    EXPECT_EQ(readBytes(dir.file("loads.rix")), readBytes(fixture("member_loads.rix")));
    EXPECT_EQ(std::pair(p.tables.memberLoadGrid.row(), p.tables.memberLoadGrid.col()), std::pair(5, 7));

    ProgramUnderTest other;
    other.tables.loadCountText.setText("1");
    typeRows(other.tables.memberLoadGrid, {{"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1", "", "", "", "", "", "seventh"}});
    other.desktop.dialogAnswers.push_back(fixture("member_loads.rix"));
    ASSERT_TRUE(other.files.openModel().has_value());
    EXPECT_TRUE(other.desktop.messages.empty());
    EXPECT_EQ(other.tables.loadCountText.text(), "5");
    Rows loads = kPortalLoads;
    loads.push_back(std::vector<std::string>(7));
    loads.push_back(std::vector<std::string>(7));
    EXPECT_EQ(readRows(other.tables.memberLoadGrid, 7, 7), loads);
    EXPECT_EQ(other.tables.memberGrid.cell(1, 8), "柱 H-300×150");
}

// Without member loads a file is what it was before the table existed, and
// a file without the part empties the table and its count.
TEST_F(ModelFile, WithoutMemberLoadsTheFileIsAsBefore) {
    for (const char* count : {"", "0", "0.5", "-2"}) {
        SCOPED_TRACE(std::string("荷重数 ") + count);
        ProgramUnderTest q;
        typeModel(q.tables, "3", kMixedNodes, " 2.5 ", kMixedMembers);
        q.tables.loadCountText.setText(count);
        typeRows(q.tables.memberLoadGrid, {{"1", "1", "1", "-10", "", "", "not a row"}});
        q.desktop.dialogAnswers.push_back(dir.file("mixed.rix"));
        ASSERT_TRUE(q.files.saveModelAs().has_value());
        EXPECT_EQ(readBytes(dir.file("mixed.rix")), readBytes(fixture("model_mixed.rix")));
    }

    typePortalWithLoads(p.tables);
    ASSERT_TRUE(open(fixture("model_mixed.rix")));
    EXPECT_EQ(p.tables.loadCountText.text(), "");
    EXPECT_EQ(readRows(p.tables.memberLoadGrid, 6, 7), Rows(6, std::vector<std::string>(7)));

    // The largest model of the benchmarks, opened and saved, is the same
    // bytes.
    const std::string largest = std::string(PLANEFRAME_FIXTURES) + "/../../bench/models/largest.rix";
    ASSERT_TRUE(open(largest));
    ASSERT_TRUE(save(dir.file("largest.rix")));
    EXPECT_EQ(readBytes(dir.file("largest.rix")), readBytes(largest));
}

// An empty line after the members, as an editor may leave, is no loads;
// a count that does not read is the file's fault, named.
TEST_F(ModelFile, WhatFollowsTheMembersIsReadAsLoadsOrNothing) {
    const std::string model = "\"1\"\r\n\"0\",\"0\",\"1\",\"1\",\"1\",\"0\",\"0\",\"0\",\"\"\r\n\"0\"\r\n";
    writeBytes(dir.file("blank.rix"), model + "\r\n");
    typePortalWithLoads(p.tables);
    ASSERT_TRUE(open(dir.file("blank.rix")));
    EXPECT_EQ(p.tables.loadCountText.text(), "");
    EXPECT_EQ(p.tables.memberLoadGrid.cell(1, 1), "");

    writeBytes(dir.file("bad.rix"), model + "\"x\"\r\n");
    EXPECT_FALSE(open(dir.file("bad.rix")));
    ASSERT_EQ(p.desktop.details.size(), 1u);
    EXPECT_NE(p.desktop.details[0].find("荷重数「x」が読めません"), std::string::npos);

    // A row short of items runs out of the file.
    writeBytes(dir.file("short.rix"), model + "\"1\"\r\n\"1\",\"1\",\"1\"\r\n");
    EXPECT_FALSE(open(dir.file("short.rix")));
}

TEST_F(ModelFile, ALineWithTooFewItemsShiftsEveryLaterItem) {
    const std::string shifted =
        "\"2\"\r\n\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\",\"a7\",\"a8\"\r\n"
        "\"b1\",\"b2\",\"b3\",\"b4\",\"b5\",\"b6\",\"b7\",\"b8\",\"b9\"\r\n\"0\"\r\n";
    // With one item to spare at the end the shifted file still reads.
    writeBytes(dir.file("spare.rix"), shifted + "\"0\"\r\n");
    ASSERT_TRUE(open(dir.file("spare.rix")));
    EXPECT_EQ(readRows(p.tables.nodeGrid, 2, 9), (Rows{{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "b1"},
                                                       {"b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "0"}}));
    EXPECT_EQ(p.tables.memberCountText.text(), "0");
}

TEST_F(ModelFile, OpenCountsRowsLikeTheLoopsDo) {
    // 2.5 copies rows 1 and 2; blanks around a count are allowed; below 1 none.
    const std::vector<std::pair<std::string, int>> cases = {{"2.5", 2}, {" 1 ", 1}, {"0.9", 0}, {"-3", 0}};
    for (const auto& [count, rows] : cases) {
        std::string file = "\"" + count + "\"\r\n";
        for (int k = 1; k <= rows; ++k)
            file += "\"r" + std::to_string(k) + "\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
        file += "\"0\"\r\n";
        writeBytes(dir.file("count.rix"), file);
        ASSERT_TRUE(open(dir.file("count.rix"))) << count;
        EXPECT_EQ(p.tables.nodeCountText.text(), count);
        for (int k = 1; k <= 3; ++k) {
            const std::string expected = k <= rows ? std::string("r").append(std::to_string(k)) : std::string();
            EXPECT_EQ(p.tables.nodeGrid.cell(k, 1), expected) << count;
        }
    }
}

TEST_F(ModelFile, AQuoteInACellSurvivesSaveAndOpen) {
    typeModel(p.tables, "1", {{"1", "2", "0", "0", "0", "0", "0", "0", "say \"hi\" \"\""}}, "0", {});
    ASSERT_TRUE(save(dir.file("quote.rix")));
    EXPECT_EQ(readBytes(dir.file("quote.rix")),
              "\"1\"\r\n\"1\",\"2\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"say \"\"hi\"\" \"\"\"\"\"\r\n\"0\"\r\n");
    ProgramUnderTest fresh;
    fresh.desktop.dialogAnswers.push_back(dir.file("quote.rix"));
    ASSERT_TRUE(fresh.files.openModel());
    EXPECT_EQ(fresh.tables.nodeGrid.cell(1, 9), "say \"hi\" \"\"");
}

// Older versions wrote a quote in a text unchanged: the remark 12" became
// "12"", which the doubled-quote rule reads on into the next line until the
// file runs out of items. Such files open as the older versions read them.
TEST_F(ModelFile, AFileOfAnOlderVersionWithQuotesInItsTextsOpens) {
    ASSERT_TRUE(open(fixture("older_quotes.rix")));
    EXPECT_TRUE(p.desktop.messages.empty());
    EXPECT_EQ(readRows(p.tables.nodeGrid, 2, 9), (Rows{{"0", "0", "1", "1", "1", "0", "0", "0", "12"},
                                                       {"3.5", "0", "0", "0", "0", "0", "-10", "0", "柱脚 "}}));
    EXPECT_EQ(p.tables.memberCountText.text(), "1");
    EXPECT_EQ(readRows(p.tables.memberGrid, 1, 8), (Rows{{"1", "2", "1", "1", "20000", "100", "1000", "H-200"}}));

    // A file that reads by the doubled-quote rule is read by it, even where
    // the older rule would also read it.
    writeBytes(dir.file("both.rix"), "\"1\"\r\n\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"a\"\"b\"\r\n\"0\"\r\n");
    ASSERT_TRUE(open(dir.file("both.rix")));
    EXPECT_EQ(p.tables.nodeGrid.cell(1, 9), "a\"b");
}

TEST_F(ModelFile, BrokenFilesLeaveTheTablesAsTheyWere) {
    const std::string good = readBytes(fixture("model_mixed.rix"));
    const std::string older = readBytes(fixture("older_quotes.rix"));
    std::string count10001 = "\"10001\"\r\n";
    for (int k = 1; k <= 10001; ++k) count10001 += "\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\",\"1\"\r\n";
    count10001 += "\"0\"\r\n";
    std::string members20001 = "\"2\"\r\n";
    for (int k = 1; k <= 2; ++k) members20001 += "\"0\",\"0\",\"1\",\"1\",\"1\",\"0\",\"0\",\"0\",\"\"\r\n";
    members20001 += "\"20001\"\r\n";
    for (int k = 1; k <= 20001; ++k) members20001 += "\"1\",\"2\",\"1\",\"1\",\"1\",\"1\",\"1\",\"\"\r\n";
    static const char kBinary[] =
        "\x7F"
        "ELF\x02\x01\x01\0\0\0\x82\xFF\x10";
    std::string utf16 = "\xFF\xFE";
    for (const char ch : std::string("\"0\"\r\n\"0\"\r\n")) utf16 += std::string{ch, '\0'};

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a node line with 8 items, then out of items",
         "\"2\"\r\n\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\",\"a7\",\"a8\"\r\n"
         "\"b1\",\"b2\",\"b3\",\"b4\",\"b5\",\"b6\",\"b7\",\"b8\",\"b9\"\r\n\"0\"\r\n"},
        {"node count 10001", count10001},
        {"member count 20001", members20001},
        {"a count that does not convert", "\"two\"\r\n\"0\"\r\n"},
        {"an empty count", "\"\"\r\n\"0\"\r\n"},
        {"no member count", "\"0\"\r\n"},
        {"an empty file", ""},
        {"the model in UTF-8", decodeCp932(good)},
        {"UTF-16", utf16},
        {"cut in the middle of a character", good.substr(0, good.find("\x87\x40") + 1)},
        {"cut in the middle of an item", good.substr(0, good.size() - 20)},
        {"binary", std::string(kBinary, sizeof kBinary - 1)},
        {"larger than 32 MiB", good + std::string((32u << 20) - good.size() + 1, ' ')},
        {"a file of an older version, cut short", older.substr(0, older.size() - 30)},
    };
    for (const auto& c : cases) {
        ProgramUnderTest q;
        typeModel(q.tables, workedExamples()[5]);
        const auto before = snapshot(q.tables);
        writeBytes(dir.file("broken.rix"), c.bytes);
        q.desktop.dialogAnswers.push_back(dir.file("broken.rix"));

        EXPECT_FALSE(q.files.openModel()) << c.name;
        EXPECT_EQ(q.desktop.messageTexts(), std::vector<std::string>{kReadFailed}) << c.name;
        EXPECT_EQ(q.desktop.messages[0].icon, Icon::None);
        EXPECT_TRUE(snapshot(q.tables) == before) << c.name;
        EXPECT_EQ(q.tables.flags.GRID_BUSY, 0) << c.name;
        EXPECT_FALSE(q.desktop.isBusy(WindowName::MAIN)) << c.name;
    }
}

TEST_F(ModelFile, AFileOfExactly32MiBStillOpens) {
    const std::string good = readBytes(fixture("model_mixed.rix"));
    writeBytes(dir.file("big.rix"), good + std::string((32u << 20) - good.size(), ' '));
    ASSERT_TRUE(open(dir.file("big.rix")));
    EXPECT_EQ(p.tables.nodeGrid.cell(1, 9), "支点Ａ①");
}

TEST_F(ModelFile, OpenWithoutAReadableFileFails) {
    for (const std::string& path : {dir.file("missing.rix"), dir.path(), std::string("")}) {
        ProgramUnderTest q;
        typeModel(q.tables, workedExamples()[0]);
        const auto before = snapshot(q.tables);
        q.desktop.dialogAnswers.push_back(path);
        EXPECT_FALSE(q.files.openModel()) << path;
        EXPECT_EQ(q.desktop.messageTexts(), std::vector<std::string>{kReadFailed}) << path;
        EXPECT_TRUE(snapshot(q.tables) == before) << path;
        const std::vector<RecordingDesktop::PointerChange> restored = {{WindowName::MAIN, true},
                                                                       {WindowName::MAIN, false}};
        EXPECT_EQ(q.desktop.pointerChanges, restored);
        EXPECT_EQ(q.tables.flags.GRID_BUSY, 0);
    }
}

// A cancel is the user's choice, not a failure: no message, and nothing
// moves, neither a table nor the pointer nor a file.
TEST_F(ModelFile, ACancelledDialogShowsNothingAndChangesNothing) {
    struct Case {
        const char* name;
        bool (*command)(FileCommands&);
    };
    const std::vector<Case> cases = {
        {"open", askAndOpen},
        {"save", askAndSave},
        {"export", askAndExport},
    };
    for (const auto& c : cases) {
        ProgramUnderTest q;
        typeModel(q.tables, workedExamples()[0]);
        const auto before = snapshot(q.tables);
        q.tables.flags.GRID_BUSY = 0;
        EXPECT_FALSE(c.command(q.files)) << c.name;
        EXPECT_EQ(q.desktop.dialogs.size(), 1u) << c.name;
        EXPECT_TRUE(q.desktop.messages.empty()) << c.name;
        EXPECT_TRUE(q.desktop.pointerChanges.empty()) << c.name;
        EXPECT_TRUE(snapshot(q.tables) == before) << c.name;
        EXPECT_EQ(q.tables.flags.GRID_BUSY, 0) << c.name;
    }
}

// One system call failing with the error given, the others as the system
// does them: a full disk, a read-only file system.
class OneCallFails : public FileSystem {
public:
    OneCallFails(std::string call, int err) : call_(std::move(call)), err_(err) {}
    int openat(int dir, const char* name, int flags, mode_t mode) override {
        const bool creates = (flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT) != 0;
        if (call_ == "create" && creates) return fail();
        return FileSystem::openat(dir, name, flags, mode);
    }
    ssize_t write(int fd, const void* buf, std::size_t size) override {
        return call_ == "write" ? fail() : FileSystem::write(fd, buf, size);
    }
    int fsync(int fd) override { return call_ == "fsync" ? fail() : FileSystem::fsync(fd); }

private:
    int fail() {
        errno = err_;
        return -1;
    }
    std::string call_;
    int err_;
};

// The message box keeps its fixed text; which file and why go in its
// detail, in the same Japanese as the rest of the program.
TEST_F(ModelFile, AFailureNamesTheFileAndTheCauseInTheDetail) {
    TempDir dir;
    writeBytes(dir.file("cut.rix"), "\"2\"\r\n\"0\",\"0\"");
    writeBytes(dir.file("locked.rix"), "\"0\"\r\n\"0\"\r\n");
    ::chmod(dir.file("locked.rix").c_str(), 0444);
    writeBytes(dir.file("nul.rix"), std::string("\"0\"\r\n\"0\0\"\r\n", 11));
    writeBytes(dir.file("byte.rix"), "\"0\"\r\n\"\x82\"\r\n");  // a lead byte without its second
    writeBytes(dir.file("count.rix"), "\"two\"\r\n\"0\"\r\n");
    writeBytes(dir.file("many.rix"), "\"10050\"\r\n");
    OneCallFails fullDisk("write", ENOSPC), readOnly("create", EROFS), ioError("fsync", EIO);
    struct Case {
        const char* name;
        bool (*command)(FileCommands&);
        std::string path;
        std::string message, detail;
        FileSystem* fs = nullptr;
        const char* remark = "";  // typed into the node table's first remark
    };
    const std::vector<Case> cases = {
        {"open, no such file", askAndOpen, dir.file("none.rix"), kReadFailed,
         dir.file("none.rix") + ": 開けません（ファイルまたはフォルダがありません）"},
        {"open, a file cut short", askAndOpen, dir.file("cut.rix"), kReadFailed,
         dir.file("cut.rix") + ": ファイルが途中で終わっています（項目が足りません）"},
        {"open, a NUL byte", askAndOpen, dir.file("nul.rix"), kReadFailed,
         dir.file("nul.rix") + ": ファイルの 8 バイト目に NUL 文字（0x00）があります"},
        {"open, half a character", askAndOpen, dir.file("byte.rix"), kReadFailed,
         dir.file("byte.rix") + ": ファイルの 7 バイト目が Shift_JIS（CP932）の文字ではありません"},
        {"open, a count that does not read", askAndOpen, dir.file("count.rix"), kReadFailed,
         dir.file("count.rix") + ": 節点数「two」が読めません"},
        {"open, a count above the tables", askAndOpen, dir.file("many.rix"), kReadFailed,
         dir.file("many.rix") + ": 節点数「10050」は上限の 10000 を超えています"},
        {"save into no folder", askAndSave, dir.file("no/m.rix"), kWriteFailed,
         dir.file("no/m.rix") + ": フォルダを開けません（ファイルまたはフォルダがありません）"},
        {"save over a read-only file", askAndSave, dir.file("locked.rix"), kWriteFailed,
         dir.file("locked.rix") + ": 読み取り専用のファイルです"},
        {"save a character CP932 lacks", askAndSave, dir.file("m.rix"), kWriteFailed,
         dir.file("m.rix") + ": Shift_JIS（CP932）にない文字「é」は保存できません", nullptr, "café"},
        {"save on a full disk", askAndSave, dir.file("m.rix"), kWriteFailed,
         dir.file("m.rix") + ": 書き込めません（ディスクに空きがありません）", &fullDisk},
        {"save on a read-only file system", askAndSave, dir.file("m.rix"), kWriteFailed,
         dir.file("m.rix") + ": フォルダにファイルを作れません（読み取り専用の場所です）", &readOnly},
        {"save, the disk fails", askAndSave, dir.file("m.rix"), kWriteFailed,
         dir.file("m.rix") + ": ディスクに書き出せません（ディスクの読み書きに失敗しました）", &ioError},
        {"export to a folder", askAndExport, dir.path(), kWriteFailed, dir.path() + ": 通常のファイルではありません"},
    };
    for (const auto& c : cases) {
        ProgramUnderTest q;
        typeModel(q.tables, workedExamples()[0]);
        q.tables.nodeGrid.writeCell(1, 9, c.remark);
        if (c.fs) q.files.useFileSystem(*c.fs);
        q.desktop.dialogAnswers.push_back(c.path);
        EXPECT_FALSE(c.command(q.files)) << c.name;
        EXPECT_EQ(q.desktop.messageTexts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(q.desktop.details, std::vector<std::string>{c.detail}) << c.name;
    }
    EXPECT_NE(::access(dir.file("m.rix").c_str(), F_OK), 0);
}

// Every cause the system may give reads in Japanese; one without words of
// its own is named as the system names it, never in the system's English.
TEST(SystemCause, EveryErrorReadsInJapanese) {
    EXPECT_EQ(systemCause(ENOSPC), "ディスクに空きがありません");
    EXPECT_EQ(systemCause(EACCES), "アクセスが許可されていません");
    EXPECT_EQ(systemCause(ENOENT), "ファイルまたはフォルダがありません");
    EXPECT_EQ(systemCause(EROFS), "読み取り専用の場所です");
    EXPECT_EQ(systemCause(EISDIR), "フォルダです");
    EXPECT_EQ(systemCause(EEXIST), "同じ名前のものが既にあります");
    EXPECT_EQ(systemCause(EPROTO), "システムのエラー EPROTO");
    for (int err = 1; err < 134; ++err) {
        const std::string cause = systemCause(err);
        EXPECT_EQ(cause.find(std::strerror(err)), std::string::npos) << err << ": " << cause;
        EXPECT_TRUE(static_cast<unsigned char>(cause[0]) >= 0x80) << err << ": " << cause;
    }
}

TEST_F(ModelFile, AFailedSaveKeepsTheFileAsItWas) {
    struct Case {
        const char* name;
        std::string np, ne;
        Rows nodes;
    };
    const Rows oneNode = {{"0", "0", "1", "1", "1", "0", "0", "0", ""}};
    const Rows allRows(kMaxNodes, std::vector<std::string>{"1", "1", "1", "1", "1", "1", "1", "1", "1"});
    const std::vector<Case> cases = {
        {"empty node count", "", "0", oneNode},
        {"node count one above the table's rows", std::to_string(kMaxNodes + 1), "0", allRows},
        {"member count never typed", "1", "", oneNode},
        {"a character outside CP932", "1", "0", {{"0", "0", "1", "1", "1", "0", "0", "0", "café"}}},
        // iconv drops it without an error.
        {"a tag character", "1", "0", {{"0", "0", "1", "1", "1", "0", "0", "0", "梁\xF3\xA0\x81\x81"}}},
        {"a count that does not convert", "1", "one", oneNode},
    };
    const std::string old = "\"old\"\r\n";
    for (const auto& c : cases) {
        ProgramUnderTest q;
        typeModel(q.tables, c.np, c.nodes, c.ne, {});
        writeBytes(dir.file("keep.rix"), old);
        q.desktop.dialogAnswers.push_back(dir.file("keep.rix"));

        EXPECT_FALSE(q.files.saveModelAs()) << c.name;
        EXPECT_EQ(q.desktop.messageTexts(), std::vector<std::string>{kWriteFailed}) << c.name;
        EXPECT_EQ(readBytes(dir.file("keep.rix")), old) << c.name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.rix"}) << c.name;
        EXPECT_EQ(q.tables.flags.GRID_BUSY, 0) << c.name;
        EXPECT_FALSE(q.desktop.isBusy(WindowName::MAIN)) << c.name;
    }
}

// A save or export that cannot write finds out before it walks a grid: no
// current cell moves, so the cell editors keep their place and any text
// typed into them.
TEST_F(ModelFile, ASaveOrExportThatCannotWriteFailsBeforeAnyCellMoves) {
    ::mkdir(dir.file("folder.rix").c_str(), 0755);
    struct Case {
        const char* name;
        bool (*command)(FileCommands&);
        std::string path;
    };
    const std::vector<Case> cases = {
        {"save into a folder that does not exist", askAndSave, dir.file("gone/model.rix")},
        {"save over a folder", askAndSave, dir.file("folder.rix")},
        {"save to no name", askAndSave, ""},
        {"export into a folder that does not exist", askAndExport, dir.file("gone/results.csv")},
    };
    for (const auto& c : cases) {
        ProgramUnderTest q;
        typeModel(q.tables, workedExamples()[5]);
        q.program->runCommand.run();
        q.desktop.messages.clear();
        int moves = 0;
        for (TextGrid* g : {&q.tables.nodeGrid, &q.tables.memberGrid, &q.tables.dispGrid, &q.tables.forceGrid}) {
            g->setRow(2);
            g->setCol(3);
            g->currentCellChanged.connect([&moves] { ++moves; });
        }
        const auto before = snapshot(q.tables);
        q.desktop.dialogAnswers.push_back(c.path);

        EXPECT_FALSE(c.command(q.files)) << c.name;
        EXPECT_EQ(q.desktop.messageTexts(), std::vector<std::string>{kWriteFailed}) << c.name;
        EXPECT_EQ(moves, 0) << c.name;
        EXPECT_TRUE(snapshot(q.tables) == before) << c.name;
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"folder.rix"});
}

// A write that takes no byte and reports no error ends the save with its
// message; asking again would spin for ever.
TEST_F(ModelFile, AWriteThatMakesNoProgressFailsTheSave) {
    class NoProgress : public FileSystem {
    public:
        ssize_t write(int, const void*, std::size_t) override { return 0; }
    } noProgress;
    p.files.useFileSystem(noProgress);
    typeModel(p.tables, workedExamples()[0]);
    writeBytes(dir.file("keep.rix"), "\"old\"\r\n");
    EXPECT_FALSE(save(dir.file("keep.rix")));
    EXPECT_EQ(p.desktop.messageTexts(), std::vector<std::string>{kWriteFailed});
    EXPECT_EQ(readBytes(dir.file("keep.rix")), "\"old\"\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.rix"});
}

TEST_F(ModelFile, AFailedSaveCreatesNoFile) {
    p.tables.nodeCountText.setText("");
    ASSERT_FALSE(save(dir.file("new.rix")));
    EXPECT_TRUE(dir.names().empty());

    // A folder that does not exist, and a folder in place of the file.
    typeModel(p.tables, workedExamples()[0]);
    EXPECT_FALSE(save(dir.file("no/such/folder.rix")));
    ::mkdir(dir.file("folder.rix").c_str(), 0755);
    EXPECT_FALSE(save(dir.file("folder.rix")));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"folder.rix"});
    EXPECT_EQ(p.desktop.messageTexts(), (std::vector<std::string>{kWriteFailed, kWriteFailed, kWriteFailed}));
}

TEST_F(ModelFile, SaveReplacesAnExistingFileAndKeepsItsMode) {
    writeBytes(dir.file("model.rix"), std::string(5000, 'x'));
    ::chmod(dir.file("model.rix").c_str(), 0640);
    p.tables.nodeCountText.setText("0");
    p.tables.memberCountText.setText("0");
    ASSERT_TRUE(save(dir.file("model.rix")));
    EXPECT_EQ(readBytes(dir.file("model.rix")), readBytes(fixture("counts_zero.rix")));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("model.rix").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The longest name a folder takes must still save: the file written first
// beside it must not need a longer one.
TEST_F(ModelFile, SaveToTheLongestFileName) {
    const std::string name = std::string(251, 'a') + ".rix";  // 255 bytes
    p.tables.nodeCountText.setText("0");
    p.tables.memberCountText.setText("0");
    ASSERT_TRUE(save(dir.file(name)));
    EXPECT_EQ(readBytes(dir.file(name)), readBytes(fixture("counts_zero.rix")));
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// A file at both limits reads whole, each table's last row where it
// belongs, and writes back to the same bytes; a row more in either is the
// cause named.
TEST(ModelFileLimits, AFileAtTheLimitsReadsAndOneRowMoreIsRefused) {
    // Items appended one by one (a chain of + on string temporaries trips
    // a false warning of g++ 12).
    const auto bytesFor = [](int nodes, int members) {
        std::string text;
        const auto item = [&text](const std::string& s, const char* after) {
            text += '"';
            text += s;
            text += '"';
            text += after;
        };
        item(std::to_string(nodes), "\r\n");
        for (int k = 1; k <= nodes; ++k) {
            item(std::to_string(k), ",");
            text += "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\"\r\n";
        }
        item(std::to_string(members), "\r\n");
        for (int m = 1; m <= members; ++m) {
            text += "\"1\",\"2\",\"1\",\"1\",\"1\",\"1\",\"1\",";
            item(std::to_string(m), "\r\n");
        }
        return text;
    };
    const auto loadsFor = [](int loads) {
        std::string text = "\"" + std::to_string(loads) + "\"\r\n";
        for (int r = 1; r <= loads; ++r) text += "\"1\",\"2\",\"3\",\"-5\",\"\",\"0.5\",\"\"\r\n";
        return text;
    };
    const struct {
        int nodes, members, loads;
        const char* cause;  // none: it reads
    } cases[] = {
        {10000, 20000, 40000, nullptr},
        {10001, 20000, 0, "節点数「10001」は上限の 10000 を超えています"},
        {10000, 20001, 0, "部材数「20001」は上限の 20000 を超えています"},
        {10000, 20000, 40001, "荷重数「40001」は上限の 40000 を超えています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nodes) + " nodes, " + std::to_string(c.members) + " members, " +
                     std::to_string(c.loads) + " loads");
        const std::string bytes = bytesFor(c.nodes, c.members) + (c.loads ? loadsFor(c.loads) : std::string());
        const auto texts = std::make_unique<ModelTexts>();
        if (c.cause) {
            try {
                parseModel(bytes, *texts);
                ADD_FAILURE() << "read";
            } catch (const Failure& f) {
                EXPECT_EQ(std::string(f.what()), c.cause);
            }
            continue;
        }
        parseModel(bytes, *texts);
        EXPECT_EQ(texts->NODE_BUF(10000, 1), "10000");
        EXPECT_EQ(texts->MEMB_BUF(20000, 8), "20000");
        EXPECT_EQ(texts->LOAD_BUF(40000, 6), "0.5");
        EXPECT_EQ(modelFileBytes(*texts), bytes);
    }
}

}  // namespace
}  // namespace pf::test
