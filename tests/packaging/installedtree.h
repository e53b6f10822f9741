#pragma once

#include <QString>
#include <QStringList>

/// Result of running one of the packaging tools.
struct ToolResult {
    int exitCode = -1;
    QString output; ///< Standard output and standard error, interleaved.
};

/// Runs program with arguments to its end, in English and UTF-8 whatever the caller's locale, so
/// that its words read the same everywhere; extraEnvironment holds "NAME=value" entries.
ToolResult runTool(const QString &program, const QStringList &arguments,
                   const QStringList &extraEnvironment = {});

/// A file tree as installed below a root (a DESTDIR or an unpacked package), prefix /usr.
class InstalledTree
{
public:
    explicit InstalledTree(QString root)
        : m_root(std::move(root))
    {}

    /// Absolute path of a path given relative to the root, such as "usr/bin/quendrel".
    QString path(const QString &relative) const { return m_root + '/' + relative; }
    const QString &root() const { return m_root; }

    QString desktopEntryPath(const QString &appId) const;
    QString metainfoPath(const QString &appId) const;
    QString iconPath(const QString &appId, int size) const;
    QString scalableIconPath(const QString &appId) const;

    /// Value of key in the [Desktop Entry] group of the installed desktop file; empty if absent.
    QString desktopEntryValue(const QString &appId, const QString &key) const;

private:
    QString m_root;
};
