#include "ui/window_style.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>

namespace pf {

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

namespace {

QFont labelFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

}  // namespace

QFont labelFontA() { return labelFont(9.75); }
QFont labelFontB() { return labelFont(8.25); }

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font, int left, int top,
                  const QColor* textColour) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    if (textColour) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, *textColour);
        label->setPalette(pal);
    }
    label->move(twips(left), twips(top));
    label->adjustSize();
    return label;
}

void widenBlanksUnder(QLabel* caption, const QWidget* overlay) {
    const QString text = caption->text();
    const int first = static_cast<int>(text.indexOf(QStringLiteral("  ")));
    if (first < 0) return;
    int last = first;
    while (last < text.size() && text[last] == QLatin1Char(' ')) ++last;
    const QString upToUnit = text.left(last);
    const qreal wanted = overlay->geometry().right() + 1 + twips(45);
    // Word spacing is added per run of blanks by some text engines and per
    // blank by others: measure rather than assume.
    QFont font = caption->font();
    for (int step = 0; step < 4; ++step) {
        const qreal runEnd = caption->x() + QFontMetricsF(font).horizontalAdvance(upToUnit);
        if (runEnd >= wanted) break;
        const qreal spacing = font.wordSpacing();
        const qreal before = QFontMetricsF(font).horizontalAdvance(upToUnit);
        font.setWordSpacing(spacing + 1);
        const qreal perUnit = QFontMetricsF(font).horizontalAdvance(upToUnit) - before;
        if (perUnit <= 0) return;
        font.setWordSpacing(spacing + (wanted - runEnd) / perUnit);
    }
    caption->setFont(font);
    caption->adjustSize();
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setGeometry(twipsRect(left, top, width, height));
    return button;
}

void placeRightAligned(QLineEdit* box, const char* name, int left, int top, int width, int height) {
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(twipsRect(left, top, width, height));
}

}  // namespace pf
