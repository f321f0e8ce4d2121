#pragma once

#include <QLineEdit>

#include "tables/text_grid.h"

namespace pf {

// A count box (NP_TEXT, NE_TEXT): an edit box whose text is the core
// TextBox's text. Typing stores at once; a command that sets the TextBox
// shows up here.
class CountBox : public QLineEdit {
    Q_OBJECT

public:
    CountBox(TextBox& box, QWidget* parent);
    ~CountBox() override;

private:
    TextBox& box_;
    Signal<>::Token token_;
};

}  // namespace pf
