#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "tables/desktop.h"

class QFileDialog;
class QWidget;

namespace pf {

// "RIX File (*.rix)|*.rix|All Files (*.*)|*.*|" → "RIX File (*.rix);;All Files (*.*)".
// A label that does not already name its pattern gets it appended.
QString qtFileFilter(const std::string& filter);

// The extension a filter of that list gives a name typed without one: the
// first of its patterns that names one plainly ("SVG ファイル (*.svg)
// (*.svg)" → "svg", "Models (*.rix *.txt)" → "rix"); empty for every file
// ("*") or a pattern such as "*.r?x".
QString filterSuffix(const QString& qtFilter);

// A file dialog component (CommonDialog1 of MAIN and of main_exe): a
// non-visual child of its window that shows the open or save dialog and
// keeps the path chosen last, which it offers again the next time. A
// dialog with no path of its own yet starts in the folder where a file was
// chosen last, by any of the program's dialogs, in this run or an earlier
// one.
class CommonDialog : public QObject {
    Q_OBJECT

public:
    explicit CommonDialog(QWidget* window);

    // The chosen path, or nothing when the user cancelled. The save dialog
    // asks before it replaces an existing file.
    std::optional<QString> ask(const FileDialogSpec& spec);
    const QString& lastPath() const { return lastPath_; }

    // Sets a dialog up as ask shows it: title, filter, default extension
    // (following the filter the user chooses), open or save, and the path
    // chosen last or else the folder used last.
    void prepare(QFileDialog& dialog, const FileDialogSpec& spec) const;
    // The path to offer next; its folder is where dialogs start from now on.
    void remember(const QString& path);

private:
    QWidget* window_;
    QString lastPath_;
};

}  // namespace pf
