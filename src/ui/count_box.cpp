/*
 * Keeps a line edit and a core TextBox in step both ways: user edits are stored at once, and any
 * TextBox change is shown unless it already matches.
 */
#include "ui/count_box.h"

#include "ui/typing_guard.h"

namespace pf {

CountBox::CountBox(TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
    TypingGuard::instance();
    setText(QString::fromStdString(box_.text()));
    // textEdited fires only for user edits, so the setText calls here do not write back into the
    // TextBox.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { box_.setText(text.toStdString()); });
    token_ = box_.changed.connect([this] {
        const QString text = QString::fromStdString(box_.text());
        if (text != this->text()) setText(text);
    });
}

CountBox::~CountBox() { box_.changed.disconnect(token_); }

}  // namespace pf
