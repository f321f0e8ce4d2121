#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pf {

// Window and control geometry is laid out in twips (1/1440 inch). At 96 dpi a
// pixel is 15 twips; Qt scales device-independent pixels for high-dpi
// screens, so this is the one place where twips become pixels.
constexpr int twips(int t) { return (t + 7) / 15; }
QRect twipsRect(int left, int top, int width, int height);

// The labels' faces: the program's Japanese Gothic first, then the faces
// that Linux desktops carry, so that no caption turns into boxes.
QFont labelFontA();  // 9.75 pt bold
QFont labelFontB();  // 8.25 pt bold

inline const QColor kRed{255, 0, 0};
inline const QColor kBlue{0, 0, 255};
inline const QColor kEditorYellow{255, 255, 192};

// A label that sizes itself to its caption, placed with its top-left corner
// at (left, top) twips.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left,
                  int top, const QColor* textColour = nullptr);
// A caption that leaves a run of blanks for a box or figure laid over it
// ("Fc =        N/mm2"): in the program's own face the blanks are as wide as
// the box, a fallback face may draw them narrower and let the box hide the
// unit. The blanks are then widened until the unit clears the overlay.
void widenBlanksUnder(QLabel* caption, const QWidget* overlay);

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                        int width, int height);
// A single-line box with its text aligned right (count and calculator boxes).
void placeRightAligned(QLineEdit* box, const char* name, int left, int top, int width, int height);

}  // namespace pf
