#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pf {

// Builds the text of a model or results file: lines of quoted items
// separated by single commas, each line ended by CR LF. A double quote inside
// an item is doubled so that the reader gives it back as one. The text stays
// UTF-8 until the whole file is encoded at once (encodeCp932), so that a
// character CP932 cannot hold is found before anything is written.
class ItemWriter {
public:
    void writeLine(std::initializer_list<std::string_view> items);

    // One item at a time; endLine() closes the line.
    void writeItem(std::string_view item);
    void endLine();

    const std::string& text() const { return text_; }

private:
    std::string text_;
    bool lineStarted_ = false;
};

}  // namespace pf
