// The windows' places on a screen of the smallest size the program is made
// for, 1366×768: the offscreen platform, told the screen's size by a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "test_settings.h"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,)"
                   R"( "width": 1366, "height": 768, "logicalDpi": 96}]})") < 0) {
        return 1;
    }
    file.close();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    auto* settings = new pf::test::TestSettings;  // owned by gtest's listeners
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(settings);
    return RUN_ALL_TESTS();
}
