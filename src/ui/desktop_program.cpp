#include "ui/desktop_program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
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
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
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
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("MODEL.rix"), QStringLiteral("A model file to open at start."),
                                 QStringLiteral("[MODEL.rix]"));
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        message = parser.helpText();
        return StartArguments{{}, true};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        message = QStringLiteral("planeframe opens one model file at a time\n") + parser.helpText();
        return std::nullopt;
    }
    return StartArguments{files.value(0), false};
}

int runDesktopProgram(int& argc, char** argv, StartMode mode) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("planeframe"));
    QString usage;
    const std::optional<StartArguments> parsed = startArguments(QCoreApplication::arguments(), usage);
    if (!parsed) {
        fprintf(stderr, "%s", qPrintable(usage));
        return 2;
    }
    if (parsed->help) {
        fprintf(stdout, "%s", qPrintable(usage));
        return 0;
    }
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
