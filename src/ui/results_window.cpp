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

}  // namespace

ResultsWindow::ResultsWindow(Program& program) : program_(program) {
    setObjectName(QStringLiteral("main_exe"));
    showResultsState();
    // The controls have fixed places: the window keeps its size. It is
    // taller than the grids by the line on the signs under them.
    setFixedSize(twips(10485), twips(6360 + kNoteHeight));

    backButton = makeButton(this, "Command1", QStringLiteral("戻る"), 120, 120, 975, 495);
    exportButton = makeButton(this, "Command2", QStringLiteral("結果出力"), 1320, 120, 975, 495);
    displacementView = new GridView(program_.tables.dispGrid, program_.tables.flags, this);
    displacementView->setObjectName(QStringLiteral("MSFlexGrid1"));
    displacementView->setGeometry(twipsRect(120, 720, 3495, 5535));
    forceView = new GridView(program_.tables.forceGrid, program_.tables.flags, this);
    forceView->setObjectName(QStringLiteral("MSFlexGrid2"));
    forceView->setGeometry(twipsRect(3720, 720, 6615, 5535));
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
    setTabOrder(forceView, exportButton);
    displacementView->setFocus();

    connect(backButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(exportButton, &QPushButton::clicked, this, [this] {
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
