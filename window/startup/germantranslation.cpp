/*
 * Loads Qt's German texts into a translator owned by the application.
 */
#include "germantranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace quendrel {

bool installGermanQtTranslation(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // A failed translator would otherwise live on until the application ends.
        delete translator;
        return false;
    }
    return true;
}

} // namespace quendrel
