/*
 * Packs the finished build into one .deb in a temporary directory and compares that file, its
 * control fields and its unpacked contents with what the project expects, mostly through
 * command-line tools started with runTool. initTestCase has to come first: it sets m_deb, which
 * the control field, file name and lintian checks use, and fills the directory behind m_tree,
 * which the file checks read. The later tests change neither, so they do not depend on one
 * another's order.
 */
#include "installedtree.h"
#include "quendrel_config.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

/// Builds the Debian package with CPack, unpacks it and checks what it holds.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the other slots and skips them if it fails. A slot ending
    // in _data only fills the table for its namesake, which then runs once per row.
    void initTestCase();
    void holdsFile_data();
    void holdsFile();
    void controlField_data();
    void controlField();
    void platformPluginComesWithDepends();
    void fileNameFollowsDebianConvention();
    void programIsStripped_data();
    void programIsStripped();
    void lintianFindsNoErrors();

private:
    QString field(const QString &name) const;

    // Must stay declared before m_tree, whose initializer calls m_work.path(): members are built
    // in declaration order. The directory is deleted together with this object.
    QTemporaryDir m_work;
    QString m_deb;
    InstalledTree m_tree{m_work.path() + "/root"};
};

void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    const ToolResult cpack = runTool(
        CPACK_COMMAND, {"--config", QUENDREL_BUILD_DIR "/CPackConfig.cmake", "-B", m_work.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));

    const QStringList debs = QDir(m_work.path()).entryList({"*.deb"}, QDir::Files);
    // The directory was empty before cpack ran, so a second .deb would mean that the build now
    // makes several packages. The check also guards debs.first(), which needs a non-empty list.
    QCOMPARE(debs.size(), 1);
    m_deb = m_work.filePath(debs.first());

    // Extracting only writes the files below root; nothing is installed and no maintainer script
    // runs. dpkg-deb creates root itself.
    const ToolResult unpack = runTool(DPKG_DEB, {"--extract", m_deb, m_tree.root()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
}

void TestPackage::holdsFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");

    const QString id = QUENDREL_APP_ID;
    QTest::newRow("program") << m_tree.path("usr/bin/quendrel") << true;
    QTest::newRow("command-line encoder") << m_tree.path("usr/bin/quendrel-encode") << true;
    QTest::newRow("desktop entry") << m_tree.desktopEntryPath(id) << false;
    QTest::newRow("icon 48x48") << m_tree.iconPath(id, 48) << false;
    QTest::newRow("scalable icon") << m_tree.scalableIconPath(id) << false;
    QTest::newRow("metainfo") << m_tree.metainfoPath(id) << false;
    QTest::newRow("copyright") << m_tree.path("usr/share/doc/quendrel/copyright") << false;
    QTest::newRow("changelog") << m_tree.path("usr/share/doc/quendrel/changelog.gz") << false;
    QTest::newRow("manual page") << m_tree.path("usr/share/man/man1/quendrel.1.gz") << false;
    QTest::newRow("German manual page")
        << m_tree.path("usr/share/man/de/man1/quendrel.1.gz") << false;
    QTest::newRow("encoder's manual page")
        << m_tree.path("usr/share/man/man1/quendrel-encode.1.gz") << false;
    QTest::newRow("encoder's German manual page")
        << m_tree.path("usr/share/man/de/man1/quendrel-encode.1.gz") << false;
}

void TestPackage::holdsFile()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);

    const QFileInfo file(path);
    QVERIFY2(file.isFile(), qPrintable(path));
    // Compared in both directions: a program without the execute bit fails, and so does a data
    // file that has it.
    QCOMPARE(file.isExecutable(), executable);
}

void TestPackage::controlField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("package name") << "Package"
                                  << "^quendrel$";
    // Escaping makes the dots literal, or 1.2 would also accept 1x2; the anchors reject a longer
    // value such as 1.2-1.
    QTest::newRow("version of the project")
        << "Version"
        << "^" + QRegularExpression::escape(QUENDREL_VERSION) + "$";
    QTest::newRow("homepage of the project")
        << "Homepage"
        << "^" + QRegularExpression::escape(QUENDREL_HOMEPAGE) + "$";
    QTest::newRow("maintainer with address") << "Maintainer"
                                             << "^[^<]+ <[^@<>]+@[^@<>]+>$";
    // A dot does not match a line break, so this needs a second line that starts with a space, the
    // way control files continue a field. A summary alone fails.
    QTest::newRow("summary and long description") << "Description"
                                                  << "^.+\n .+";
    // Not anchored, since the library may stand anywhere in the list, but a minimum version must
    // follow its name.
    QTest::newRow("libraries found by shlibdeps") << "Depends"
                                                  << "libqt6widgets6 \\(>= [^)]+\\)";
    // Matches a whole list entry, so qt6-wayland-dev would not count.
    QTest::newRow("Wayland plugin recommended") << "Recommends"
                                                << "(^|, )qt6-wayland(,|$)";
    QTest::newRow("Qt's translations recommended") << "Recommends"
                                                   << "(^|, )qt6-translations-l10n(,|$)";
}

void TestPackage::controlField()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);

    const QString value = field(name);
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(name + ": " + value));
}

// Installed without recommended packages (apt-get --no-install-recommends), the program still
// gets the X11 platform plugin, without which it opens no window: the package that holds the
// plugin here is among what Depends pulls in.
void TestPackage::platformPluginComesWithDepends()
{
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqxcb.so");
    const ToolResult owner = runTool(DPKG_QUERY, {"--search", plugin});
    QVERIFY2(owner.exitCode == 0, qPrintable(owner.output));
    // A line reads "name: /path" or "name:amd64: /path"; the part before the first colon is the
    // package name in both.
    const QString pluginPackage = owner.output.section(u':', 0, 0).trimmed();

    QStringList depends;
    // Reduces an entry to the bare name of its first alternative: "a (>= 1.2) | b" is cut at the
    // bar, then at the bracket, and leaves "a".
    for (const QString &entry : field("Depends").split(u',', Qt::SkipEmptyParts))
        depends.append(entry.section(u'|', 0, 0).section(u'(', 0, 0).trimmed());
    // The switches leave only hard dependencies to follow, which is what an installation without
    // recommended packages brings in.
    const ToolResult pulled =
        runTool(APT_CACHE, QStringList{"depends", "--recurse", "--installed", "--no-recommends",
                                       "--no-suggests", "--no-conflicts", "--no-breaks",
                                       "--no-replaces", "--no-enhances"} +
                               depends);
    QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.output));
    // apt-cache prints each package flush left and its relations indented below it, so lines that
    // start with a non-space are the package names.
    const QStringList packages = pulled.output.split(u'\n').filter(QRegularExpression("^\\S"));
    QVERIFY2(
        packages.contains(pluginPackage),
        qPrintable(pluginPackage + " is not among what Depends pulls in: " + depends.join(", ")));
}

void TestPackage::fileNameFollowsDebianConvention()
{
    const QString expected =
        field("Package") + '_' + field("Version") + '_' + field("Architecture") + ".deb";
    QCOMPARE(QFileInfo(m_deb).fileName(), expected);
}

void TestPackage::programIsStripped_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("window") << "quendrel";
    QTest::newRow("command-line encoder") << "quendrel-encode";
}

void TestPackage::programIsStripped()
{
    QFETCH(QString, program);

    // With --brief the path is left out of the output and cannot influence the match. The comma
    // matters: an unstripped program is reported as ", not stripped", which does not contain ",
    // stripped".
    const ToolResult type = runTool(FILE_COMMAND, {"--brief", m_tree.path("usr/bin/" + program)});
    QVERIFY2(type.output.contains("ELF") && type.output.contains(", stripped"),
             qPrintable(type.output));
}

void TestPackage::lintianFindsNoErrors()
{
    const ToolResult lintian = runTool(LINTIAN, {"--fail-on", "error", m_deb});
    // Findings below error level do not fail the test, so they are printed here to stay visible in
    // a passing run.
    if (!lintian.output.trimmed().isEmpty())
        qInfo().noquote() << lintian.output;
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
}

QString TestPackage::field(const QString &name) const
{
    // Asked for a single field, dpkg-deb prints the bare value without its name. An absent field
    // gives an empty string, which none of the patterns in controlField_data matches.
    return runTool(DPKG_DEB, {"--field", m_deb, name}).output.trimmed();
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
