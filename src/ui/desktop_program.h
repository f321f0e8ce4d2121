#pragma once

#include <memory>

class QTranslator;

namespace pf {

enum class StartMode {
    Interactive,
    // Ends as soon as the main window has been painted for the first time:
    // the measured path of a cold start.
    QuitWhenShown,
};

// Installs Qt's Japanese translations (file dialogs, message box buttons)
// into the running application; null when they are not installed.
std::unique_ptr<QTranslator> installQtJapanese();

// The desktop program: MAIN shown, the event loop run until 終了.
int runDesktopProgram(int& argc, char** argv, StartMode mode = StartMode::Interactive);

}  // namespace pf
