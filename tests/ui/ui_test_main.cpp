#include <gtest/gtest.h>

#include <QApplication>

#include "test_settings.h"

int main(int argc, char** argv) {
    // No display is needed, whoever starts the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* settings = new pf::test::TestSettings;  // owned by gtest's listeners
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(settings);
    return RUN_ALL_TESTS();
}
