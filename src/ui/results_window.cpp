#include "ui/results_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "program/program.h"
#include "tables/table_layouts.h"
#include "ui/command_window.h"
#include "ui/common_dialog.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"
#include "ui/window_title.h"

namespace pf {

namespace {

constexpr int kNoteHeight = 510;  // twips: two lines of the note
constexpr int kHeight = 6360 + kNoteHeight;
// The span table under the note, across the window: a heading and some six
// members before it scrolls. A frame loads a few beams, not every member.
constexpr int kSpanTop = kHeight + 60;
constexpr int kSpanHeight = 1905;

}  // namespace

ResultsWindow::ResultsWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("main_exe"));
    showResultsState();
    // The controls have fixed places: the window keeps its size. It is
    // taller than the grids by the line on the signs under them.
    setFixedSize(twips(10485), twips(kHeight));

    backButton = makeButton(this, "Command1", QStringLiteral("戻る"), 120, 120, 975, 495);
    exportButton = makeButton(this, "Command2", QStringLiteral("結果出力"), 1320, 120, 975, 495);
    displacementView = new GridView(program_.tables.dispGrid, program_.tables.flags, this);
    displacementView->setObjectName(QStringLiteral("MSFlexGrid1"));
    displacementView->setGeometry(twipsRect(120, 720, 3495, 5535));
    forceView = new GridView(program_.tables.forceGrid, program_.tables.flags, this);
    forceView->setObjectName(QStringLiteral("MSFlexGrid2"));
    forceView->setGeometry(twipsRect(3720, 720, 6615, 5535));
    spanView = new GridView(program_.tables.spanGrid, program_.tables.flags, this);
    spanView->setObjectName(QStringLiteral("MSFlexGrid3"));
    spanView->setGeometry(twipsRect(3720, kSpanTop, 6615, kSpanHeight));
    fileDialog = new CommonDialog(this);
    // Under the member-force table, what its signs mean: a compressed
    // column shows a positive N at its I end, and N図 shows it negative.
    // Two lines, a sentence each: a break inside "N図" would split it.
    QString note = QString::fromUtf8(kForceSignNote);
    note.replace(note.indexOf(QStringLiteral("。")), 1, QStringLiteral("。\n"));
    signNote = new QLabel(note, this);
    signNote->setObjectName(QStringLiteral("Label1"));
    signNote->setWordWrap(true);
    signNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    signNote->setGeometry(twipsRect(3720, 6300, 6615, kNoteHeight));

    setTabOrder(displacementView, backButton);
    setTabOrder(backButton, forceView);
    setTabOrder(forceView, spanView);
    setTabOrder(spanView, exportButton);
    displacementView->setFocus();

    connect(backButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        CommandWindow owner(this);
        program_.exportResults();
    });
    stateToken_ = program_.resultsStateChanged.connect([this] { showResultsState(); });
    fileToken_ = program_.modelFileChanged.connect([this] { showResultsState(); });
    // A run writes the grid's first row when it loaded members and empties
    // it when it did not: the one cell says whether the table is shown.
    spanToken_ = program_.tables.spanGrid.cellTextChanged.connect([this](int r, int c) {
        if (r == 1 && c == 1) showSpanTable();
    });
    showSpanTable();
}

ResultsWindow::~ResultsWindow() {
    program_.resultsStateChanged.disconnect(stateToken_);
    program_.modelFileChanged.disconnect(fileToken_);
    program_.tables.spanGrid.cellTextChanged.disconnect(spanToken_);
}

// The window grows by the span table while it is shown, so that the two
// tables above keep their size and place whatever the run.
void ResultsWindow::showSpanTable() {
    const bool loaded = !program_.tables.spanGrid.cell(1, 1).empty();
    spanView->setVisible(loaded);
    setFixedSize(twips(10485), twips(loaded ? kSpanTop + kSpanHeight + 120 : kHeight));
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
