#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace pf {

// What the program remembers from one run to the next, in a settings file
// of its own (~/.config/planeframe/planeframe.conf on Linux), whatever the
// application object is called: the windows' places, the model files used
// last and the folder the file dialogs start in. Each call reads or writes
// the file as it is then, so two copies of the program running side by
// side do not undo each other's recent files.
namespace settings {

// A window as it stood when the program ended: its frame on the screen and
// its client area (the frame's size less the window manager's edges).
struct WindowPlace {
    QRect frame;
    QSize client;
};
std::optional<WindowPlace> windowPlace(const QString& window);
void setWindowPlace(const QString& window, const WindowPlace& place);

// ファイル > 最近使ったファイル: the model files opened or saved last,
// newest first, at most this many.
constexpr int kRecentFiles = 8;
QStringList recentFiles();
// The file moved to the front (or added there), the oldest dropped beyond
// the limit.
void addRecentFile(const QString& path);
void removeRecentFile(const QString& path);
// The list with path in front: the same file named another way
// (/m/./a.rix, /m/b/../a.rix) is one entry.
QStringList withRecentFile(const QStringList& list, const QString& path, int limit);

// The folder where the file dialogs start when they have no file of their
// own to offer: the last one a file was chosen in.
QString lastFolder();
void setLastFolder(const QString& folder);

}  // namespace settings
}  // namespace pf
