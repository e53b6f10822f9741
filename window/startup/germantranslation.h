#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

namespace quendrel {

/// Installs Qt's own German texts (the edit fields' context menus, key names such as "Strg")
/// on \a app, from qtbase_de.qm in \a folder. Returns false and leaves Qt's English texts in
/// place when the file is missing or unreadable.
bool installGermanQtTranslation(QCoreApplication &app, const QString &folder = QLibraryInfo::path(
                                                           QLibraryInfo::TranslationsPath));

} // namespace quendrel
