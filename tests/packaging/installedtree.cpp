/*
 * Runs command-line tools in a fixed locale and locates an application's files in an installed
 * tree. The path methods build names relative to the tree from the application's id and hand them
 * to path(); desktopEntryValue reads the file that desktopEntryPath names.
 */
#include "installedtree.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

// Returns the exit code with the tool's output and error messages in one text. A tool that cannot
// start or that crashes gives -1 and the reason instead.
ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QStringList &extraEnvironment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tools' messages are read as text: the caller's locale must not translate them, and
    // gettext still follows LANGUAGE under C.UTF-8.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    // Applied last, so a caller's setting can replace LC_ALL too. Only the first "=" separates:
    // A=b=c sets A to b=c.
    for (const QString &setting : extraEnvironment)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The -1 waits without a time limit.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + ": " + process.errorString()};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QString InstalledTree::desktopEntryPath(const QString &appId) const
{
    return path("usr/share/applications/" + appId + ".desktop");
}

QString InstalledTree::metainfoPath(const QString &appId) const
{
    return path("usr/share/metainfo/" + appId + ".metainfo.xml");
}

QString InstalledTree::iconPath(const QString &appId, int size) const
{
    return path(QString("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId));
}

QString InstalledTree::scalableIconPath(const QString &appId) const
{
    return path("usr/share/icons/hicolor/scalable/apps/" + appId + ".svg");
}

// Returns the first match in the main group, and an empty string when the file or the key is
// missing. Keys are compared whole, so Name does not match Name[de].
QString InstalledTree::desktopEntryValue(const QString &appId, const QString &key) const
{
    QFile file(desktopEntryPath(appId));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each group header switches the flag, so an equal key in a later group, such as a desktop
        // action, is not taken.
        if (line.startsWith('['))
            inMainGroup = line == "[Desktop Entry]";
        else if (inMainGroup && line.section('=', 0, 0).trimmed() == key)
            return line.section('=', 1).trimmed();
    }
    return {};
}
