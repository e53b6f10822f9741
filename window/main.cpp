#include "tformmain.h"

#include "quendrel_config.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(QUENDREL_NAME));
    QApplication::setApplicationDisplayName(QStringLiteral(QUENDREL_NAME));
    // Names the installed desktop entry, through which Wayland shells find the icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUENDREL_APP_ID));
    TformMain formMain;
    formMain.show();
    return QApplication::exec();
}
