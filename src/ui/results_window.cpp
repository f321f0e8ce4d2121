#include "ui/results_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "model/table_layouts.h"
#include "program/program.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"
#include "ui/window_title.h"

namespace pf {

namespace {

constexpr int kNoteHeight = 510;  // twips: two lines of the note

}  // namespace

ResultsWindow::ResultsWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("main_exe"));
    showResultsState();
    // The controls have fixed places: the window keeps its size. It is
    // taller than the grids by the line on the signs under them.
    setFixedSize(twips(10485), twips(6360 + kNoteHeight));

    Command1 = makeButton(this, "Command1", QStringLiteral("戻る"), 120, 120, 975, 495);
    Command2 = makeButton(this, "Command2", QStringLiteral("結果出力"), 1320, 120, 975, 495);
    MSFlexGrid1 = new GridView(program_.tables.dispGrid, program_.tables.flags, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(twipsRect(120, 720, 3495, 5535));
    MSFlexGrid2 = new GridView(program_.tables.forceGrid, program_.tables.flags, this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGeometry(twipsRect(3720, 720, 6615, 5535));
    CommonDialog1 = new CommonDialog(this);
    // Under the member-force table, what its signs mean: a compressed
    // column shows a positive N at its I end, and N図 shows it negative.
    // Two lines, a sentence each: a break inside "N図" would split it.
    QString note = QString::fromUtf8(kForceSignNote);
    note.replace(note.indexOf(QStringLiteral("。")), 1, QStringLiteral("。\n"));
    Label1 = new QLabel(note, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(twipsRect(3720, 6300, 6615, kNoteHeight));

    setTabOrder(MSFlexGrid1, Command1);
    setTabOrder(Command1, MSFlexGrid2);
    setTabOrder(MSFlexGrid2, Command2);
    MSFlexGrid1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Command2, &QPushButton::clicked, this, [this] {
        CommandWindow owner(this);
        program_.exportResults();
    });
    stateToken_ = program_.resultsStateChanged.connect([this] { showResultsState(); });
    fileToken_ = program_.modelFileChanged.connect([this] { showResultsState(); });
}

ResultsWindow::~ResultsWindow() {
    program_.resultsStateChanged.disconnect(stateToken_);
    program_.modelFileChanged.disconnect(fileToken_);
}

// Results from before an edit of the model say so in the title, so that
// nobody reads them as the model's.
void ResultsWindow::showResultsState() {
    QString title = modelWindowTitle(QStringLiteral("計算結果"), program_.modelPath());
    if (program_.resultsState() == ResultsState::Edited) title += QStringLiteral(" - 入力変更前の結果");
    setWindowTitle(title);
}

// A close from the window frame hides the window as "戻る" does, so the
// results of the last run stay there to be read and exported.
void ResultsWindow::closeEvent(QCloseEvent* event) {
    hide();
    event->accept();
}

}  // namespace pf
