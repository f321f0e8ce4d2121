#include "ui/desktop_program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "program/program.h"
#include "ui/main_window.h"
#include "ui/qt_desktop.h"

namespace pf {

namespace {

// Quits once the watched window has painted itself.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

}  // namespace

std::unique_ptr<QTranslator> installQtJapanese() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

std::optional<StartArguments> startArguments(const QStringList& arguments, QString& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("平面応力解析: plane frames by the direct stiffness method."));
    // Qt's own help option would add --help-all, which needs the
    // application object to list Qt's options.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("MODEL.rix"), QStringLiteral("A model file to open at start."),
                                 QStringLiteral("[MODEL.rix]"));
    // The usage names the program as it is installed, not as the path it
    // was started by (before the application object exists Qt knows none).
    QString helpText = parser.helpText();
    helpText.replace(0, helpText.indexOf(QLatin1Char('\n')), QStringLiteral("Usage: planeframe [options] [MODEL.rix]"));
    const bool understood = parser.parse(arguments);
    // --help wins over everything else on the line: it is what a user who
    // typed something wrong asks for next.
    if (parser.isSet(help)) {
        message = helpText;
        return StartArguments{{}, true, false};
    }
    if (!understood) {
        message = parser.errorText() + QLatin1Char('\n') + helpText;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        message = versionLine() + QLatin1Char('\n');
        return StartArguments{{}, false, true};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        message = QStringLiteral("planeframe opens one model file at a time\n") + helpText;
        return std::nullopt;
    }
    return StartArguments{files.value(0), false, false};
}

namespace {

// The options that Qt's application objects and its X11 plugin take out of
// the command line, as they spell them: "-platform offscreen" (also
// "--platform offscreen"), "-style=fusion". Only the last three are also
// read in the name=value form.
struct QtOption {
    const char* name;
    bool takesValue;
    bool inlineValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"geometry", true, false},
    {"qwindowtitle", true, false},
    {"title", true, false},
    {"qwindowicon", true, false},
    {"icon", true, false},
    {"session", true, false},
    {"display", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"reverse", false, false},
    {"widgetcount", false, false},
    {"sync", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"qmljsdebugger", false, true},
};

}  // namespace

QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        if (i == 0 || !arg.startsWith(QLatin1Char('-')) || arg.size() < 2) {
            kept << arg;
            continue;
        }
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) name.truncate(equals);
        const auto qt = std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                                     [&](const QtOption& o) { return name == QLatin1String(o.name); });
        if (qt == std::end(kQtOptions) || (equals >= 0 && !qt->inlineValue)) {
            kept << arg;
            continue;
        }
        if (qt->takesValue && equals < 0) ++i;  // its value goes with it
    }
    return kept;
}

QString versionLine() { return QStringLiteral("planeframe " PLANEFRAME_VERSION); }

int runDesktopProgram(int& argc, char** argv, StartMode mode) {
    // One file of settings that is the program's own:
    // ~/.config/planeframe/planeframe.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("planeframe"));
    QCoreApplication::setApplicationName(QStringLiteral("planeframe"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLANEFRAME_VERSION));
    // The command line is read before the application object exists: that
    // object connects to the display, and "planeframe --help" over ssh or
    // in a build script has none (it used to abort with status 134).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString usage;
    const std::optional<StartArguments> parsed = startArguments(withoutQtOptions(arguments), usage);
    if (!parsed) {
        fputs(qPrintable(usage), stderr);
        return 2;
    }
    if (parsed->help || parsed->version) {
        fputs(qPrintable(usage), stdout);
        // A help text that could not be written is a failure (> /dev/full).
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    }
    QApplication app(argc, argv);
    const StartArguments& start = *parsed;
    // Captions stay exactly as set ("main", "main_exe"): an empty display
    // name keeps the platform from appending the program's name to them.
    QApplication::setApplicationDisplayName(QStringLiteral(""));
    // Only 終了 or closing MAIN ends the program; hiding the last child
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every caption of the program is Japanese; Qt's own dialogs read the
    // same, whatever locale the system runs in. Without the translations
    // installed they stay in English.
    const std::unique_ptr<QTranslator> japanese = installQtJapanese();

    QtDesktop desktop;
    // Program holds the analysis arrays: far too large for the stack.
    auto program = std::make_unique<Program>(desktop);
    MainWindow main(*program);
    desktop.setWindowLookup([&main](WindowName name) { return main.windowNamed(name); });
    // 終了 leaves the event loop at once; quit() would first offer every
    // window a close, and no further handler is to run.
    QObject::connect(&main, &MainWindow::programEnded, &app, [] { QCoreApplication::exit(0); });

    QuitAfterFirstPaint quitter;
    if (mode == StartMode::QuitWhenShown) main.installEventFilter(&quitter);

    main.show();
    // planeframe MODEL.rix, as a file manager starts it for a model file.
    if (!start.model.isEmpty()) main.openAtStart(start.model);
    return app.exec();
}

}  // namespace pf
