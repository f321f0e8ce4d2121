#pragma once

namespace pf {

enum class StartMode {
    Interactive,
    // Ends as soon as the main window has been painted for the first time:
    // the measured path of a cold start.
    QuitWhenShown,
};

// The desktop program: MAIN shown, the event loop run until 終了.
int runDesktopProgram(int& argc, char** argv, StartMode mode = StartMode::Interactive);

}  // namespace pf
