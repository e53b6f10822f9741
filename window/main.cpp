#include "tformmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quendrel"));
    TformMain formMain;
    formMain.show();
    return QApplication::exec();
}
