// planeframe's command line, run as a user runs it from a terminal with no
// display (over ssh, in a build script): --help and --version answer and
// end with status 0, a mistyped option is refused with the usage and
// status 2, and none of them needs a window system. The program once
// aborted there with status 134, before it had read its arguments.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "ui/desktop_program.h"

namespace pf::test {
namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// The program started with no display of any kind.
Outcome runWithoutDisplay(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PLANEFRAME_PROGRAM), arguments);
    Outcome o;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "planeframe did not end";
        return o;
    }
    o.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
    o.out = QString::fromUtf8(process.readAllStandardOutput());
    o.err = QString::fromUtf8(process.readAllStandardError());
    return o;
}

TEST(CommandLine, HelpVersionAndMistakesNeedNoDisplay) {
    const QString version = QStringLiteral("planeframe " PLANEFRAME_PROJECT_VERSION "\n");
    const struct {
        QStringList arguments;
        int status;
        bool usageOnOut;  // the usage on standard output
        bool usageOnErr;  // the usage on standard error
        QString out;      // the whole of standard output, when not the usage
    } cases[] = {
        {{QStringLiteral("--help")}, 0, true, false, {}},
        {{QStringLiteral("-h")}, 0, true, false, {}},
        {{QStringLiteral("--version")}, 0, false, false, version},
        {{QStringLiteral("-v")}, 0, false, false, version},
        // Qt's own options are passed over, not taken for mistakes.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--help")}, 0, true, false, {}},
        {{QStringLiteral("--frobnicate")}, 2, false, true, {}},
        {{QStringLiteral("a.rix"), QStringLiteral("b.rix")}, 2, false, true, {}},
        // A mistake and --help: the help is what the user asks for next.
        {{QStringLiteral("--frobnicate"), QStringLiteral("--help")}, 0, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome o = runWithoutDisplay(c.arguments);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out.contains(QStringLiteral("Usage: planeframe [options] [MODEL.rix]")), c.usageOnOut)
            << o.out.toStdString();
        EXPECT_EQ(o.err.contains(QStringLiteral("Usage: planeframe [options] [MODEL.rix]")), c.usageOnErr)
            << o.err.toStdString();
        if (!c.out.isEmpty()) {
            EXPECT_EQ(o.out, c.out);
        }
        if (c.status == 0) {
            EXPECT_EQ(o.err, QString());
        }
    }
}

TEST(CommandLine, QtsOwnOptionsAreTakenOutWithTheirValues) {
    const auto kept = [](const QStringList& arguments) {
        return withoutQtOptions(QStringList{QStringLiteral("planeframe")} + arguments).mid(1);
    };
    EXPECT_EQ(kept({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("m.rix")}),
              QStringList{QStringLiteral("m.rix")});
    EXPECT_EQ(kept({QStringLiteral("--display"), QStringLiteral(":1"), QStringLiteral("-reverse")}), QStringList{});
    EXPECT_EQ(kept({QStringLiteral("-style=fusion"), QStringLiteral("-v")}), QStringList{QStringLiteral("-v")});
    // Not Qt's: kept, for the program to refuse or open.
    EXPECT_EQ(kept({QStringLiteral("-platform=xcb")}), QStringList{QStringLiteral("-platform=xcb")});
    EXPECT_EQ(kept({QStringLiteral("--"), QStringLiteral("-display")}),
              (QStringList{QStringLiteral("--"), QStringLiteral("-display")}));
}

}  // namespace
}  // namespace pf::test
