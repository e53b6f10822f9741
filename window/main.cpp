#include "germantranslation.h"
#include "messageboxanswer.h"
#include "tcommandline.h"
#ifdef QUENDREL_FONT_WARMUP
#include "tfontwarmup.h"
#endif
#include "tformmain.h"
#include "tplatformstart.h"
#include "tutf8arguments.h"

#include "quendrel_config.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Before Qt: neither the usage nor a refusal needs a display, and without one Qt aborts.
    const TUtf8Arguments arguments(argc, argv);
    const TCommandLine commandLine(arguments.count(), arguments.values(),
                                   [](const char *name) { return std::getenv(name); });
    if (commandLine.outcome() != TCommandLine::Outcome::OpenWindow)
        return quendrel::deliverAnswer(commandLine);

    TPlatformStart platformStart(commandLine.platformFailure());
#ifdef QUENDREL_FONT_WARMUP
    TFontWarmUp fonts;
#endif
    QApplication app(argc, argv);
    platformStart.started();
#ifdef QUENDREL_FONT_WARMUP
    fonts.finish();
#endif
    // The whole interface is German, whatever the locale: Qt's own menus and key names too.
    quendrel::installGermanQtTranslation(app);
    QApplication::setApplicationName(QStringLiteral(QUENDREL_NAME));
    QApplication::setApplicationDisplayName(QStringLiteral(QUENDREL_NAME));
    // Names the installed desktop entry, through which Wayland shells find the icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUENDREL_APP_ID));
    TformMain formMain;
    formMain.show();
    return QApplication::exec();
}
