#include "model/cell_editor.h"

#include <gtest/gtest.h>

#include "model/tables.h"

namespace pf {
namespace {

struct EditorCase {
    const char* name;
    int startRow, startCol;
    int key;
    EditorKeyResult result;
    int endRow, endCol;
};

TEST(EditorKeyDown, StoresThenMovesOrIsRefused) {
    const EditorCase cases[] = {
        {"Enter in column 1", 3, 1, kKeyEnter, EditorKeyResult::Moved, 3, 2},
        {"Right in column 1", 1, 1, kKeyRight, EditorKeyResult::Moved, 1, 2},
        {"Enter in the last column", 2, 9, kKeyEnter, EditorKeyResult::Refused, 2, 9},
        {"Right in the last column", 2, 9, kKeyRight, EditorKeyResult::Refused, 2, 9},
        {"Left in column 1", 2, 1, kKeyLeft, EditorKeyResult::Moved, 2, 1},
        {"Left in column 4", 2, 4, kKeyLeft, EditorKeyResult::Moved, 2, 3},
        {"Up in row 1", 1, 3, kKeyUp, EditorKeyResult::Moved, 1, 3},
        {"Up in row 5", 5, 3, kKeyUp, EditorKeyResult::Moved, 4, 3},
        {"Down in row 99", 99, 2, kKeyDown, EditorKeyResult::Moved, 100, 2},
        {"Down in row 100", 100, 2, kKeyDown, EditorKeyResult::Refused, 100, 2},
    };
    for (const auto& c : cases) {
        Tables t;
        TextGrid& g = t.nodeGrid;
        g.setRow(c.startRow);
        g.setCol(c.startCol);
        EXPECT_EQ(editorKeyDown(g, c.key, "typed"), c.result) << c.name;
        EXPECT_EQ(g.cell(c.startRow, c.startCol), "typed") << c.name;
        EXPECT_EQ(g.row(), c.endRow) << c.name;
        EXPECT_EQ(g.col(), c.endCol) << c.name;
    }
}

TEST(EditorKeyDown, OtherKeysStoreNothing) {
    Tables t;
    EXPECT_EQ(editorKeyDown(t.memberGrid, 65, "x"), EditorKeyResult::NotHandled);
    EXPECT_EQ(editorKeyDown(t.memberGrid, 9, "x"), EditorKeyResult::NotHandled);
    EXPECT_EQ(t.memberGrid.cell(1, 1), "");
}

TEST(EditorKeyDown, EmptyBoxEmptiesTheCell) {
    Tables t;
    t.memberGrid.setText("5");
    editorKeyDown(t.memberGrid, kKeyDown, "");
    EXPECT_EQ(t.memberGrid.cell(1, 1), "");
}

}  // namespace
}  // namespace pf
