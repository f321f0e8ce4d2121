/*
 * Turns twips layouts into Qt widgets: positions, fonts and colours for labels, buttons and
 * right-aligned boxes, with each twips value rounded to pixels by twips(). RunCaption measures a
 * caption's first run of two or more blanks when it is built; after widenRunUnder, its sizeHint
 * and paintEvent both draw the caption through layOut, so the drawn size and the widened text
 * always agree. focusOnClick and fitDigits adjust boxes that already exist, so they are called
 * once those boxes stand.
 */
#include "ui/window_style.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace pf {

QRect twipsRect(int left, int top, int width, int height) {
    // Each value is rounded on its own: 1000 twips gives (1000 + 7) / 15 = 67 pixels.
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

namespace {

QFont labelFont(double points) {
    QFont font;
    // Qt tries these faces in order and takes the first one the system has.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

}  // namespace

QFont labelFontA() { return labelFont(9.75); }

QFont gridFont() {
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                      QStringLiteral("Noto Sans Mono CJK JP")});
    // 150 twips (7.5 pt): every heading of a table then fits in its grid's
    // fixed rectangle; at 9 pt the last column of the member-force table
    // would show only "M(kN". Set in pixels like the rectangles, so that a
    // screen's font resolution cannot push the columns out again.
    font.setPixelSize(twips(150));
    // Hinted at this size, the face draws its full stop as tall as its
    // comma: 3.49 would read as 3,49.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
QFont labelFontB() { return labelFont(8.25); }

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left, int top,
                  const QColor* textColour) {
    return placeLabel(new QLabel(caption, parent), name, font, left, top, textColour);
}

QLabel* placeLabel(QLabel* label, const char* name, const QFont& font, int left, int top, const QColor* textColour) {
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (textColour) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *textColour);
        label->setPalette(pal);
    }
    // adjustSize comes after setFont so that the label's size is measured in the face it will
    // draw.
    label->move(twips(left), twips(top));
    label->adjustSize();
    return label;
}

RunCaption::RunCaption(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // The run starts at the first double blank and takes in every blank after it: in "Fc =
    // N/mm2" it starts at 4. A caption without a double blank keeps runLength_ 0, so it is never
    // widened.
    runStart_ = static_cast<int>(caption.indexOf(QStringLiteral("  ")));
    if (runStart_ < 0) return;
    int end = runStart_;
    while (end < caption.size() && caption[end] == QLatin1Char(' ')) ++end;
    runLength_ = end - runStart_;
}

void RunCaption::widenRunUnder(const QWidget* overlay) {
    if (runLength_ == 0) return;
    // The unit starts a little to the right of the overlay, as it does in
    // the program's own face.
    const qreal wanted = overlay->geometry().right() + 1 + twips(45) - x();
    const qreal runEnd = QFontMetricsF(font()).horizontalAdvance(text().left(runStart_ + runLength_));
    // The shortfall is spread evenly over the blanks: if the target is 120, the run ends at 96 and
    // there are 8 blanks, each blank gets 3 more pixels. A run that already clears the overlay
    // gets 0.
    extraPerBlank_ = runEnd < wanted ? (wanted - runEnd) / runLength_ : 0;
    // adjustSize reads the new sizeHint, so the label grows by the added width.
    adjustSize();
    update();
}

void RunCaption::layOut(QTextLayout& layout) const {
    layout.setText(text());
    layout.setFont(font());
    if (extraPerBlank_ > 0) {
        QTextLayout::FormatRange wide;
        wide.start = runStart_;
        wide.length = runLength_;
        wide.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        wide.format.setFontLetterSpacing(extraPerBlank_);
        layout.setFormats({wide});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line this wide never wraps, so the caption stays on the one line that sizeHint measures.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
}

QSize RunCaption::sizeHint() const {
    QTextLayout layout;
    layOut(layout);
    const QSize plain = QLabel::sizeHint();
    // The width is rounded up, so the last glyph is never clipped; the height stays the label's
    // own.
    return QSize(std::max(plain.width(), static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth()))),
                 plain.height());
}

void RunCaption::paintEvent(QPaintEvent* event) {
    // Without any widening, the label draws as usual, with its own alignment.
    if (extraPerBlank_ <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout;
    layOut(layout);
    // Centred on the label's height, as a label draws its caption.
    const qreal top = contentsRect().top() + (contentsRect().height() - layout.lineAt(0).height()) / 2;
    layout.draw(&painter, QPointF(contentsRect().left(), top));
}

namespace {

class FocusOnClick : public QObject {
public:
    // The filter is a child of the caption, so it is deleted together with it.
    FocusOnClick(QLabel* caption, QWidget* box) : QObject(caption), box_(box) { caption->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // With ShortcutFocusReason, a QLineEdit selects all its text, as it does on Tab.
            // Returning true keeps the press from the label itself.
            box_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* box_;
};

}  // namespace

void focusOnClick(QLabel* caption, QWidget* box) {
    // The buddy also makes the caption's mnemonic move focus to the box.
    caption->setBuddy(box);
    new FocusOnClick(caption, box);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without autoDefault, Enter in a box does not press this button.
    button->setAutoDefault(false);
    button->setGeometry(twipsRect(left, top, width, height));
    return button;
}

void placeRightAligned(QLineEdit* box, const char* name, int left, int top, int width, int height) {
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(twipsRect(left, top, width, height));
}

void fitDigits(QLineEdit* box, int characters) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    // The box draws its text inside a margin of 2 pixels on either side
    // and keeps a pixel for the cursor.
    const QMargins text = box->textMargins();
    // Each term matches the space the line edit draws in: a 40-pixel room that needs 46 pixels
    // makes the box 6 pixels wider. The box only grows, to the right, and keeps its height.
    const int room = contents.width() - text.left() - text.right() - 2 * 2 - 1;
    const int needed = static_cast<int>(
        std::ceil(QFontMetricsF(box->font()).horizontalAdvance(QString(characters, QLatin1Char('0')))));
    if (needed > room) box->resize(box->width() + needed - room, box->height());
}

}  // namespace pf
