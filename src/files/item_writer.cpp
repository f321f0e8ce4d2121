#include "files/item_writer.h"

namespace pf {

void ItemWriter::writeItem(std::string_view item) {
    if (lineStarted_) text_ += ',';
    lineStarted_ = true;
    text_ += '"';
    for (const char ch : item) {
        if (ch == '"') text_ += '"';
        text_ += ch;
    }
    text_ += '"';
}

void ItemWriter::endLine() {
    text_ += "\r\n";
    lineStarted_ = false;
}

void ItemWriter::writeLine(std::initializer_list<std::string_view> items) {
    for (const auto item : items) writeItem(item);
    endLine();
}

}  // namespace pf
