#include "tformmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quendrel"));
    // Names the installed desktop entry, through which Wayland shells find the icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUENDREL_APP_ID));
    TformMain formMain;
    formMain.show();
    return QApplication::exec();
}
