#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTranslator;

namespace pf {

enum class StartMode {
    Interactive,
    // Ends as soon as the main window has been painted for the first time:
    // the measured path of a cold start.
    QuitWhenShown,
};

// What the command line asks for: planeframe [MODEL.rix].
struct StartArguments {
    QString model;         // empty: start with empty tables
    bool help = false;     // --help: print the usage and end
    bool version = false;  // --version: print the version and end
};
// The arguments (Qt's own already taken out), or nothing when they are not
// understood; message is the usage to print, or the version line.
std::optional<StartArguments> startArguments(const QStringList& arguments, QString& message);

// The command line as main() received it, less the options that Qt's
// application object takes for itself (-platform offscreen, -display :1,
// -style=fusion, ...) with their values: what startArguments reads, before
// any window system is asked for.
QStringList withoutQtOptions(const QStringList& arguments);

// "planeframe 1.0": the version the build was configured with.
QString versionLine();

// Installs Qt's Japanese translations (file dialogs, message box buttons)
// into the running application; null when they are not installed.
std::unique_ptr<QTranslator> installQtJapanese();

// The desktop program: MAIN shown, the event loop run until 終了.
int runDesktopProgram(int& argc, char** argv, StartMode mode = StartMode::Interactive);

}  // namespace pf
