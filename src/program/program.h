#pragma once

#include "analysis/module1.h"
#include "files/file_commands.h"
#include "model/desktop.h"
#include "model/tables.h"

namespace pf {

// Everything the program holds for its whole life: the four tables and the
// two count boxes, the flags, the analysis and the file buffers. The windows
// are views onto it. Large (the analysis arrays): allocate it on the heap.
class Program {
public:
    explicit Program(Desktop& desktop);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // 確定終了 of the node and member windows: true when the table read
    // cleanly and the window is to hide.
    bool confirmNodes();
    bool confirmMembers();

    Desktop& desktop;
    Tables tables;
    Module1 module1;
    FileCommands files;
};

}  // namespace pf
