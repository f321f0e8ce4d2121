// The desktop program exactly as planeframe starts it, ending as soon as its
// main window has been painted: a whole-process cold start to time, e.g.
//   hyperfine 'build/bench/ui/planeframe_startup'
#include "ui/desktop_program.h"

int main(int argc, char** argv) { return pf::runDesktopProgram(argc, argv, pf::StartMode::QuitWhenShown); }
