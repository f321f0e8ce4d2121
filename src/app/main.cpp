#include "ui/desktop_program.h"

int main(int argc, char** argv) { return pf::runDesktopProgram(argc, argv); }
