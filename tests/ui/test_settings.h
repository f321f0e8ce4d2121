#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace pf::test {

// What the program remembers between runs (the windows' places, the recent
// files, the dialogs' folder) is kept, for the tests, in a folder of their
// own, emptied before every test: the user's settings are neither read
// (a remembered place would move the windows the tests look at) nor
// touched. Made before the application object; lives as long as main().
class TestSettings : public ::testing::EmptyTestEventListener {
public:
    TestSettings() {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, dir_.filePath(QStringLiteral("user")));
            QSettings::setPath(format, QSettings::SystemScope, dir_.filePath(QStringLiteral("system")));
        }
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("planeframe"),
                  QStringLiteral("planeframe"))
            .clear();
    }

private:
    QTemporaryDir dir_;
};

}  // namespace pf::test
