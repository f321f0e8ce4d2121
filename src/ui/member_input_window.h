#pragma once

#include "ui/entry_window.h"

class QLabel;
class QLineEdit;

namespace pf {

class CountBox;

// main_memb: the member table with its member count, and the concrete
// modulus calculator (Fc in fcBox, γ in unitWeightBox, E in Label8; the
// boxes' objectNames are Text2 and Text3).
class MemberInputWindow : public EntryWindow {
    Q_OBJECT

public:
    explicit MemberInputWindow(Program& program);

    QLabel* Label1 = nullptr;  // 0:自由　1:固定
    QLabel* Label2 = nullptr;  // 部材数＝
    QLabel* Label3 = nullptr;  // 部材番号抜けは出来ません。
    QLabel* Label4 = nullptr;  // STEEL = 20000.00 kN/cm2
    QLabel* Label5 = nullptr;  // Fc =        N/mm2
    QLabel* Label6 = nullptr;  // γ =        kN/m³
    QLabel* Label7 = nullptr;  // CONC =               kN/cm2
    QLabel* Label8 = nullptr;  // the computed modulus
    CountBox* NE_TEXT = nullptr;
    QLineEdit* fcBox = nullptr;          // Fc
    QLineEdit* unitWeightBox = nullptr;  // γ

protected:
    bool confirm() override;

private:
    void computeModulus();
};

}  // namespace pf
