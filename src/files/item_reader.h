#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// Takes the items of a model file one at a time, in file order. A comma or a
// line end (CR LF, LF or CR) ends an item; the line structure is not checked,
// so a line with too few items shifts every later item onto the next line.
//
// - A quoted item is the text between its opening double quote and the
//   closing one; it may hold commas. Under the doubled-quote rule a doubled
//   quote stands for one quote. Whatever follows the closing quote up to the
//   next comma or line end is not part of the item. A quote that is never
//   closed is an error (a cut-off file).
// - An item without a leading double quote is the text up to the next comma
//   or line end, blanks (space, tab) around it removed.
// - A line end that ends an item is part of that item, so an empty line is
//   one empty item and the end of the text after the last line end, or after
//   a last line without one, is the end of the items.
//
// Running out of items, and an unclosed quote, throw Failure(File).
// How a double quote inside a quoted item is read.
enum class QuoteRule {
    // The rule of the files we write: "" inside an item is one quote, so the
    // remark 12" is stored as "12""" and reads back as 12".
    Doubled,
    // The rule of files written by older versions, which wrote a quote in a
    // text unchanged: the first quote closes the item. Their remark 12" was
    // stored as "12"" and read back as 12 (the second quote is dropped with
    // the rest of the item up to the comma).
    Older,
};

class ItemReader {
public:
    explicit ItemReader(std::string_view text, QuoteRule rule = QuoteRule::Doubled) : text_(text), rule_(rule) {}

    std::string next();
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    // Steps over the comma or line end that ends an item, if any.
    void skipDelimiter();

    std::string_view text_;
    QuoteRule rule_;
    std::size_t pos_ = 0;
};

}  // namespace pf
