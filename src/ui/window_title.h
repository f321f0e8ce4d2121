#pragma once

#include <QFileInfo>
#include <QString>
#include <string>

namespace pf {

// A window's title: what it shows, then the model's file name, so that two
// programs side by side (or a model and its saved copy) are told apart on
// the task bar: "節点 — portal.rix"; the kind alone for a model never saved
// or opened.
inline QString modelWindowTitle(const QString& kind, const std::string& modelPath) {
    if (modelPath.empty()) return kind;
    return kind + QStringLiteral(" — ") + QFileInfo(QString::fromStdString(modelPath)).fileName();
}

}  // namespace pf
