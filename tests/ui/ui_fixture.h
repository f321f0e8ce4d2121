#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "program/program.h"
#include "support/recording_desktop.h"
#include "ui/cell_editor.h"
#include "ui/count_box.h"
#include "ui/grid_view.h"
#include "ui/main_window.h"
#include "ui/member_input_window.h"
#include "ui/node_input_window.h"
#include "ui/results_window.h"

namespace pf::test {

inline const std::string kInputError = "入力に誤りがあります。";
// The message of an input error with its cause on the next line.
inline std::string inputError(const std::string& cause) { return kInputError + "\n" + cause + "。"; }
inline const std::string kRunDone = "計算時間 0分0秒  正常終了しました。";

// The program as it starts: MAIN, no child window yet, a recording desktop.
class UiTest : public ::testing::Test {
protected:
    UiTest() : program(std::make_unique<Program>(desktop)), main(std::make_unique<MainWindow>(*program)) {
        main->show();
    }
    ~UiTest() override {
        main.reset();
        QApplication::processEvents();
    }

    Tables& tables() { return program->tables; }

    NodeInputWindow& showNodes() {
        main->nodeTableAction->trigger();
        QApplication::processEvents();
        return *main->main_inp();
    }
    MemberInputWindow& showMembers() {
        main->memberTableAction->trigger();
        QApplication::processEvents();
        return *main->main_memb();
    }
    ResultsWindow& showResults() {
        main->resultsAction->trigger();
        QApplication::processEvents();
        return *main->main_exe();
    }

    // The text a grid view shows for cell (row, col) of its TextGrid,
    // headings included.
    static std::string shown(GridView& grid, int row, int col) {
        QAbstractItemModel* model = grid.model();
        QVariant v;
        if (row == 0 && col == 0) return grid.textGrid().cell(0, 0);
        if (row == 0) {
            v = model->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole);
        } else if (col == 0) {
            v = model->headerData(row - 1, Qt::Vertical, Qt::DisplayRole);
        } else {
            v = model->data(model->index(row - 1, col - 1), Qt::DisplayRole);
        }
        return v.toString().toStdString();
    }

    // Where the cell editor must stand for the current cell of its grid.
    static QRect editorPlaceFor(GridView& grid) {
        const TextGrid& cells = grid.textGrid();
        return grid.cellRect(cells.row(), cells.col()).translated(grid.pos());
    }

    // A mouse click on data cell (row, col) of a grid.
    static void clickCell(GridView& grid, int row, int col) {
        const QRect r = grid.visualRect(grid.model()->index(row - 1, col - 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    // The controls that Tab visits, in order, starting at first.
    static std::vector<std::string> tabOrder(QWidget* first) {
        std::vector<std::string> names;
        QWidget* w = first;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->parentWidget() == first->window()) {
                names.push_back(w->objectName().toStdString());
            }
            w = w->nextInFocusChain();
        } while (w != first);
        return names;
    }

    // Whether any part of a widget can be seen on its window.
    static bool seen(const QWidget* widget) { return widget->isVisible() && !widget->visibleRegion().isEmpty(); }

    // Makes a top-level window the active one, as a click on its frame does.
    static void activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Writes a model file of nodes in a row along X and members joining
    // them, each row with a remark naming it ("node 7", "member 6").
    static std::string writeModel(const QString& path, int nodes, int members) {
        QByteArray text = "\"" + QByteArray::number(nodes) + "\"\r\n";
        for (int k = 1; k <= nodes; ++k) {
            text += "\"" + QByteArray::number(k - 1) + "\",\"0\",\"1\",\"1\",\"1\",\"0\",\"-10\",\"0\",\"node " +
                    QByteArray::number(k) + "\"\r\n";
        }
        text += "\"" + QByteArray::number(members) + "\"\r\n";
        for (int k = 1; k <= members; ++k) {
            text += "\"" + QByteArray::number(k) + "\",\"" + QByteArray::number(k + 1) +
                    "\",\"1\",\"1\",\"20000\",\"100\",\"1000\",\"member " + QByteArray::number(k) + "\"\r\n";
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
        }
        return path.toStdString();
    }

    static void setCell(TextGrid& grid, int row, int col, const std::string& text) {
        grid.setRow(row);
        grid.setCol(col);
        grid.setText(text);
    }

    RecordingDesktop desktop;
    std::unique_ptr<Program> program;
    std::unique_ptr<MainWindow> main;
};

}  // namespace pf::test
