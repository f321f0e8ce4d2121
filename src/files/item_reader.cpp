#include "files/item_reader.h"

#include "tables/failure.h"

namespace pf {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool isLineEnd(char ch) { return ch == '\r' || ch == '\n'; }
bool endsItem(char ch) { return ch == ',' || isLineEnd(ch); }

}  // namespace

void ItemReader::skipDelimiter() {
    if (pos_ >= text_.size()) return;
    const char ch = text_[pos_++];
    if (ch == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

std::string ItemReader::next() {
    if (atEnd()) throw Failure(FailureKind::File, "ファイルが途中で終わっています（項目が足りません）");

    std::size_t p = pos_;
    while (p < text_.size() && isBlank(text_[p])) ++p;

    std::string item;
    if (p < text_.size() && text_[p] == '"') {
        ++p;
        for (;;) {
            if (p >= text_.size()) throw Failure(FailureKind::File, "「\"」で始まる項目が閉じていません");
            const char ch = text_[p++];
            if (ch != '"') {
                item += ch;
            } else if (rule_ == QuoteRule::Doubled && p < text_.size() && text_[p] == '"') {
                item += '"';
                ++p;
            } else {
                break;
            }
        }
        while (p < text_.size() && !endsItem(text_[p])) ++p;
    } else {
        const std::size_t begin = p;
        while (p < text_.size() && !endsItem(text_[p])) ++p;
        std::size_t end = p;
        while (end > begin && isBlank(text_[end - 1])) --end;
        item.assign(text_.substr(begin, end - begin));
    }
    pos_ = p;
    skipDelimiter();
    return item;
}

}  // namespace pf
