/*
 * Builds the member entry window on top of EntryWindow, with the member grid, a count box bound to
 * memberCountText and a small concrete modulus calculator. Edits to the Fc and γ boxes go through
 * concreteModulusText and land in the concreteModulus label. Confirming hands the table to
 * Program::confirmMembers.
 */
#include "ui/member_input_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "program/program.h"
#include "tables/concrete_modulus.h"
#include "ui/cell_editor.h"
#include "ui/count_box.h"
#include "ui/grid_view.h"
#include "ui/window_style.h"

namespace pf {

namespace {

// Fc and γ as engineers type them: "22.5", "23.75".
constexpr int kCalculatorDigits = 5;

}  // namespace

MemberInputWindow::MemberInputWindow(Program& program)
    : EntryWindow(program, program.tables.memberGrid,
                  {"main_memb", "部材", 8940, 6270, 120, 1200, 8055, 5535, 720, 1440}) {
    // One font, copied once, serves every caption and the concrete modulus label so that they line
    // up on the same text rows.
    const QFont fontA = labelFontA();
    countCaption = makeLabel(this, "Label2", QStringLiteral("部材数＝"), fontA, 2280, 240);
    countBox = new CountBox(program.tables.memberCountText, this);
    placeRightAligned(countBox, "NE_TEXT", 3240, 120, 735, 390);

    // The calculator's captions leave blanks for the boxes and the figure
    // laid over them, so that each line reads caption, value, unit.
    steelModulus = makeLabel(this, "Label4", QStringLiteral("STEEL = 20000.00 kN/cm2"), fontA, 4320, 120);
    auto* concCaption = new RunCaption(QStringLiteral("CONC =               kN/cm2"), this);
    concreteCaption = placeLabel(concCaption, "Label7", fontA, 4320, 360);
    concreteModulus = makeLabel(this, "Label8", QStringLiteral("2168.21"), fontA, 5340, 360);
    concreteModulus->setAutoFillBackground(true);  // covers the blanks of concreteCaption
    auto* fcRun = new RunCaption(QStringLiteral("Fc =        N/mm2"), this);
    fcCaption = placeLabel(fcRun, "Label5", fontA, 4320, 600);
    fcBox = new QLineEdit(QStringLiteral("21"), this);
    placeRightAligned(fcBox, "Text2", 4800, 570, 375, 270);
    fitDigits(fcBox, kCalculatorDigits);
    // γ is a unit weight: kN per cubic metre.
    auto* gammaCaption = new RunCaption(QStringLiteral("γ =        kN/m³"), this);
    unitWeightCaption = placeLabel(gammaCaption, "Label6", fontA, 4320, 840);
    unitWeightBox = new QLineEdit(QStringLiteral("23"), this);
    placeRightAligned(unitWeightBox, "Text3", 4800, 840, 375, 270);
    fitDigits(unitWeightBox, kCalculatorDigits);

    numberingNote = makeLabel(this, "Label3", QStringLiteral("部材番号抜けは出来ません。"), fontA, 0, 960, &kRed);
    codesNote = makeLabel(this, "Label1", QStringLiteral("0:自由　1:固定"), labelFontB(), 2760, 960, &kBlue);
    // Raised after the labels are made so that they, being created later and so stacked above it,
    // cannot hide the cell editor where they overlap the grid.
    cellEditor->raise();
    concCaption->widenRunUnder(concreteModulus);
    fcRun->widenRunUnder(fcBox);
    gammaCaption->widenRunUnder(unitWeightBox);

    focusOnClick(countCaption, countBox);
    focusOnClick(fcCaption, fcBox);
    focusOnClick(unitWeightCaption, unitWeightBox);

    // Connected only after both boxes have their starting text, so the label keeps its starting
    // text until the first edit; from then on, each keystroke in either box recomputes E.
    connect(fcBox, &QLineEdit::textChanged, this, &MemberInputWindow::computeModulus);
    connect(unitWeightBox, &QLineEdit::textChanged, this, &MemberInputWindow::computeModulus);

    // From the count straight to the table: the count is typed first, the
    // rows next.
    setTabOrder(countBox, cellEditor);
    setTabOrder(cellEditor, fcBox);
    setTabOrder(fcBox, unitWeightBox);
    setTabOrder(unitWeightBox, backButton);
    setTabOrder(backButton, confirmButton);
    setTabOrder(confirmButton, gridView);
    // The window opens with the count box focused, to match the tab order above.
    countBox->setFocus();
}

// Passes on the accept or refuse that Program::confirmMembers returns.
bool MemberInputWindow::confirm() { return program_.confirmMembers(); }

void MemberInputWindow::computeModulus() {
    concreteModulus->setText(
        QString::fromStdString(concreteModulusText(fcBox->text().toStdString(), unitWeightBox->text().toStdString())));
    // The label sits at a fixed place, so it is resized to fit whatever width the new figure
    // needs.
    concreteModulus->adjustSize();
}

}  // namespace pf
