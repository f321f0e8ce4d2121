#include "ui/common_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include "ui/program_settings.h"
#include "ui/typing_guard.h"

namespace pf {

QString qtFileFilter(const std::string& filter) {
    const QStringList items = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList choices;
    for (int i = 0; i + 1 < items.size(); i += 2) {
        const QString& label = items[i];
        const QString& pattern = items[i + 1];
        if (label.isEmpty() && pattern.isEmpty()) continue;
        // Qt takes the patterns from the last parentheses, separated by
        // blanks, and shows only the label before them (the dialog hides
        // the details). "*.*" means every file, as users of these filters
        // expect; to Qt it would mean only names with a dot.
        QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        choices << QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
    }
    return choices.join(QStringLiteral(";;"));
}

QString filterSuffix(const QString& qtFilter) {
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = qtFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return {};
    const QStringList patterns = qtFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : patterns) {
        if (!p.startsWith(QLatin1String("*."))) continue;
        const QString suffix = p.mid(2);
        if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?')) &&
            !suffix.contains(QLatin1Char('['))) {
            return suffix;
        }
    }
    return {};
}

CommonDialog::CommonDialog(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("CommonDialog1"));
}

void CommonDialog::prepare(QFileDialog& dialog, const FileDialogSpec& spec) const {
    // Qt's own dialog, which reads in Japanese with the program's
    // translations; a desktop's native dialog would speak the desktop's
    // language (English on most systems). Chosen first: it decides which
    // dialog the settings below go to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Its name field takes Japanese input like every edit box of the program.
    TypingGuard::instance();
    dialog.setWindowTitle(QString::fromStdString(spec.title));
    dialog.setNameFilter(qtFileFilter(spec.filter));
    // The choices read exactly as their labels; their patterns stay hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // A name typed for a file that does not exist goes to Open too, which
    // reports it as a file it cannot read. Save asks before it replaces a
    // file (Qt's default, left as it is).
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(spec.kind == DialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name typed without an extension takes the chosen type's: "frame"
    // with SVG chosen is frame.svg, which the figure is then saved as. A
    // choice that names none (All Files) keeps the program's own.
    const QString ownSuffix = QString::fromStdString(spec.defaultExt);
    dialog.setDefaultSuffix(ownSuffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, ownSuffix] {
        const QString chosen = filterSuffix(dialog.selectedNameFilter());
        dialog.setDefaultSuffix(chosen.isEmpty() ? ownSuffix : chosen);
    });
    if (!lastPath_.isEmpty()) {
        dialog.selectFile(lastPath_);
    } else {
        // A folder since removed leaves the dialog where Qt starts it.
        const QString folder = settings::lastFolder();
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
    }
}

void CommonDialog::remember(const QString& path) {
    lastPath_ = path;
    settings::setLastFolder(QFileInfo(path).absolutePath());
}

std::optional<QString> CommonDialog::ask(const FileDialogSpec& spec) {
    QFileDialog dialog(window_);
    prepare(dialog, spec);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    remember(chosen.front());
    return lastPath_;
}

}  // namespace pf
