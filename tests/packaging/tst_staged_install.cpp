#include "installedtree.h"
#include "quendrel_config.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QString newestAppStreamRelease(const QString &metainfo)
{
    QFile file(metainfo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("release"))
            return xml.attributes().value("version").toString();
    }
    return {};
}

QString newestChangelogVersion(const QString &changelogGz)
{
    const ToolResult text = runTool("gzip", {"--decompress", "--stdout", changelogGz});
    return QRegularExpression(R"(^\S+ \(([^)]+)\))").match(text.output).captured(1);
}

} // namespace

/// Installs the build into a staging directory (DESTDIR) and checks what a desktop reads there.
class TestStagedInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void validatorAccepts_data();
    void validatorAccepts();
    void desktopEntryStartsTheInstalledProgram();
    void iconHasTheSizeOfItsDirectory_data();
    void iconHasTheSizeOfItsDirectory();
    void newestReleaseIsTheProjectVersion_data();
    void newestReleaseIsTheProjectVersion();

private:
    QTemporaryDir m_stage;
    InstalledTree m_tree{m_stage.path()};
};

void TestStagedInstall::initTestCase()
{
    QVERIFY(m_stage.isValid());
    const ToolResult install =
        runTool(CMAKE_COMMAND, {"--install", QUENDREL_BUILD_DIR, "--prefix", "/usr"},
                {"DESTDIR=" + m_stage.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestStagedInstall::validatorAccepts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("desktop entry")
        << DESKTOP_FILE_VALIDATE << QStringList{m_tree.desktopEntryPath(QUENDREL_APP_ID)};
    QTest::newRow("metainfo") << APPSTREAMCLI
                              << QStringList{"validate", "--no-net",
                                             m_tree.metainfoPath(QUENDREL_APP_ID)};
    QTest::newRow("metainfo against the installed tree")
        << APPSTREAMCLI << QStringList{"validate-tree", "--no-net", m_tree.root()};
}

void TestStagedInstall::validatorAccepts()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);

    const ToolResult check = runTool(tool, arguments);
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
}

void TestStagedInstall::desktopEntryStartsTheInstalledProgram()
{
    const QString exec = m_tree.desktopEntryValue(QUENDREL_APP_ID, "Exec");
    QVERIFY2(!exec.contains('%'), qPrintable("The program takes no arguments: " + exec));
    QVERIFY2(!exec.contains(' '), qPrintable("The program takes no arguments: " + exec));
    QVERIFY2(QFileInfo(m_tree.path("usr/bin/" + exec)).isExecutable(), qPrintable(exec));
}

void TestStagedInstall::iconHasTheSizeOfItsDirectory_data()
{
    QTest::addColumn<int>("size");

    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestStagedInstall::iconHasTheSizeOfItsDirectory()
{
    QFETCH(int, size);

    const QString icon = m_tree.desktopEntryValue(QUENDREL_APP_ID, "Icon");
    const QImage image(m_tree.iconPath(icon, size));
    QVERIFY2(!image.isNull(), qPrintable(m_tree.iconPath(icon, size)));
    QCOMPARE(image.size(), QSize(size, size));
}

void TestStagedInstall::newestReleaseIsTheProjectVersion_data()
{
    QTest::addColumn<QString>("version");

    QTest::newRow("AppStream metainfo")
        << newestAppStreamRelease(m_tree.metainfoPath(QUENDREL_APP_ID));
    QTest::newRow("Debian changelog")
        << newestChangelogVersion(m_tree.path("usr/share/doc/quendrel/changelog.gz"));
}

void TestStagedInstall::newestReleaseIsTheProjectVersion()
{
    QFETCH(QString, version);

    QCOMPARE(version, QStringLiteral(QUENDREL_VERSION));
}

QTEST_GUILESS_MAIN(TestStagedInstall)
#include "tst_staged_install.moc"
