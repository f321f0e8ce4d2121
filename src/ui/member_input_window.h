#pragma once

#include "ui/entry_window.h"

class QLabel;
class QLineEdit;

namespace pf {

class CountBox;

// main_memb: the member table with its member count, and the concrete
// modulus calculator (Fc in fcBox, γ in unitWeightBox, E in concreteModulus; the
// boxes' objectNames are Text2 and Text3).
class MemberInputWindow : public EntryWindow {
    Q_OBJECT

public:
    explicit MemberInputWindow(Program& program);

    QLabel* codesNote = nullptr;          // 0:自由　1:固定
    QLabel* countCaption = nullptr;       // 部材数＝
    QLabel* numberingNote = nullptr;      // 部材番号抜けは出来ません。
    QLabel* steelModulus = nullptr;       // STEEL = 20000.00 kN/cm2
    QLabel* fcCaption = nullptr;          // Fc =        N/mm2
    QLabel* unitWeightCaption = nullptr;  // γ =        kN/m³
    QLabel* concreteCaption = nullptr;    // CONC =               kN/cm2
    QLabel* concreteModulus = nullptr;    // the computed modulus
    CountBox* countBox = nullptr;
    QLineEdit* fcBox = nullptr;          // Fc
    QLineEdit* unitWeightBox = nullptr;  // γ

protected:
    bool confirm() override;

private:
    void computeModulus();
};

}  // namespace pf
