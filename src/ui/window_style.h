#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

class QTextLayout;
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
// The grids' face: a Japanese Gothic whose half-width characters all have
// one width, so that the blanks of a heading are as wide as digits.
QFont gridFont();

inline const QColor kRed{255, 0, 0};
inline const QColor kBlue{0, 0, 255};
inline const QColor kEditorYellow{255, 255, 192};

// A label that sizes itself to its caption, placed with its top-left corner
// at (left, top) twips.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left, int top,
                  const QColor* textColour = nullptr);
// The same for a label made by the caller.
QLabel* placeLabel(QLabel* label, const char* name, const QFont& font, int left, int top,
                   const QColor* textColour = nullptr);

// A caption that leaves a run of blanks for a box or figure laid over it
// ("Fc =        N/mm2"): in the program's own face the blanks are as wide as
// the box, a fallback face may draw them narrower and let the box hide the
// unit. The run alone is then drawn wider, until the unit clears the
// overlay; "Fc =" and the unit read as the face draws them.
class RunCaption : public QLabel {
public:
    RunCaption(const QString& caption, QWidget* parent);
    void widenRunUnder(const QWidget* overlay);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption laid out on one line, the run widened.
    void layOut(QTextLayout& layout) const;

    int runStart_ = -1;
    int runLength_ = 0;
    qreal extraPerBlank_ = 0;
};

// A click on a caption ("Fc =", "節点数＝") puts the keys into its box, its
// text selected so that typing replaces it, as Tab does.
void focusOnClick(QLabel* caption, QWidget* box);

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height);
// A single-line box with its text aligned right (count and calculator boxes).
void placeRightAligned(QLineEdit* box, const char* name, int left, int top, int width, int height);
// Widens a box to the right, if need be, until it shows `characters` digits
// whole: in a box that is too narrow "22.5" scrolls to read "2.5".
void fitDigits(QLineEdit* box, int characters);

}  // namespace pf
