#include "ui/program_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pf::settings {

namespace {

// Named here rather than taken from the application object: the tests and
// the screenshot programs have none of the program's names, and must still
// read the same keys (from a folder of their own, see QSettings::setPath).
QSettings store() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("planeframe"),
                     QStringLiteral("planeframe"));
}

const QString kRecent = QStringLiteral("files/recent");
const QString kFolder = QStringLiteral("files/lastFolder");

QString windowKey(const QString& window, const char* what) {
    return QStringLiteral("windows/%1/%2").arg(window, QLatin1String(what));
}

QString samePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

std::optional<WindowPlace> windowPlace(const QString& window) {
    const QSettings s = store();
    const QRect frame = s.value(windowKey(window, "frame")).toRect();
    const QSize client = s.value(windowKey(window, "client")).toSize();
    // A file edited by hand to nonsense is as good as none.
    if (!frame.isValid() || !client.isValid() || client.width() > frame.width() || client.height() > frame.height()) {
        return std::nullopt;
    }
    return WindowPlace{frame, client};
}

void setWindowPlace(const QString& window, const WindowPlace& place) {
    QSettings s = store();
    s.setValue(windowKey(window, "frame"), place.frame);
    s.setValue(windowKey(window, "client"), place.client);
}

QStringList withRecentFile(const QStringList& list, const QString& path, int limit) {
    const QString file = samePath(path);
    QStringList out{file};
    for (const QString& p : list) {
        if (out.size() >= limit) break;
        if (!p.isEmpty() && samePath(p) != file) out << p;
    }
    return out;
}

QStringList recentFiles() {
    QStringList files = store().value(kRecent).toStringList();
    files.removeAll(QString());
    if (files.size() > kRecentFiles) files.resize(kRecentFiles);
    return files;
}

void addRecentFile(const QString& path) {
    if (path.isEmpty()) return;
    QSettings s = store();
    s.setValue(kRecent, withRecentFile(s.value(kRecent).toStringList(), path, kRecentFiles));
}

void removeRecentFile(const QString& path) {
    QSettings s = store();
    QStringList files = s.value(kRecent).toStringList();
    const QString file = samePath(path);
    files.removeIf([&](const QString& p) { return samePath(p) == file; });
    s.setValue(kRecent, files);
}

QString lastFolder() { return store().value(kFolder).toString(); }

void setLastFolder(const QString& folder) {
    if (!folder.isEmpty()) store().setValue(kFolder, folder);
}

}  // namespace pf::settings
