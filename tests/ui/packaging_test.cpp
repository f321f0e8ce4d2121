// The desktop entry and the MIME type that let a file manager open a model
// file with the program.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QStringList>

namespace {

QString read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value of one key of the [Desktop Entry] group.
QString entryValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

TEST(Packaging, TheDesktopEntryOpensTheModelTypeThatTheMimeFileDeclares) {
    const QString entry = read(QStringLiteral(PLANEFRAME_SOURCE_DIR "/src/app/planeframe.desktop"));
    ASSERT_FALSE(entry.isEmpty());
    // One file, handed over as a path: the program opens it at start.
    EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")), "planeframe %f");
    const QStringList types = entryValue(entry, QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ASSERT_EQ(types.size(), 1);

    QDomDocument mime;
    ASSERT_TRUE(bool(mime.setContent(read(QStringLiteral(PLANEFRAME_SOURCE_DIR "/packaging/planeframe-model.xml")))));
    const QDomElement type = mime.documentElement().firstChildElement(QStringLiteral("mime-type"));
    EXPECT_EQ(mime.documentElement().attribute(QStringLiteral("xmlns")),
              "http://www.freedesktop.org/standards/shared-mime-info");
    EXPECT_EQ(type.attribute(QStringLiteral("type")), types.front());
    EXPECT_EQ(type.firstChildElement(QStringLiteral("glob")).attribute(QStringLiteral("pattern")), "*.rix");
}

}  // namespace
