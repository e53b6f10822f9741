/*
 * Installs the build below a temporary root and checks the desktop entry, metainfo, icons, manual
 * pages and changelog found there, both with the formats' own validators and by reading the files.
 * initTestCase fills the tree behind m_tree, and the other slots only read it. The free functions
 * turn an installed file into plain strings or a field table, so that tests can compare them with
 * the project's constants or between languages. They report a failure by returning empty or
 * incomplete values, which the comparing tests then reject.
 */
#include "installedtree.h"
#include "quendrel_config.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Each of these gives "<version> <YYYY-MM-DD>" of the newest release an installed file names.

QString newestAppStreamRelease(const QString &metainfo)
{
    // Returns at the first release element in document order, so the metainfo file must list its
    // newest release first. An unreadable file or one without releases gives an empty string.
    QFile file(metainfo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("release"))
            return xml.attributes().value("version").toString() + ' ' +
                   xml.attributes().value("date").toString();
    }
    return {};
}

// The texts of every element named \a element in the metainfo file.
QStringList metainfoTexts(const QString &metainfo, const QString &element)
{
    // Meant for elements that hold text only, such as binary: readElementText treats a child
    // element as an error, which ends the loop with the texts gathered so far.
    QFile file(metainfo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            texts.append(xml.readElementText().trimmed());
    }
    return texts;
}

QString decompressed(const QString &gzipped)
{
    // The exit code is not looked at. If gzip fails, its message is returned in place of the text,
    // and the release comparison fails on it.
    return runTool("gzip", {"--decompress", "--stdout", gzipped}).output;
}

QString newestChangelogRelease(const QString &changelogGz)
{
    // Without the multiline option ^ matches only at the very start, so the version comes from the
    // topmost entry: "quendrel (1.4.0) unstable; ..." gives 1.4.0. The trailer needs the option
    // because it stands further down; its first match belongs to the same entry.
    const QString text = decompressed(changelogGz);
    const QString version = QRegularExpression(R"(^\S+ \(([^)]+)\))").match(text).captured(1);
    const QString trailer =
        QRegularExpression(R"(^ -- [^<]+<[^>]+>  (.+)$)", QRegularExpression::MultilineOption)
            .match(text)
            .captured(1);
    // The date is the one written in the trailer, in its own UTC offset, so the machine's time
    // zone cannot shift it by a day. An unmatched trailer gives an invalid date and an empty text.
    const QDate date = QDateTime::fromString(trailer, Qt::RFC2822Date).date();
    return version + ' ' + date.toString(Qt::ISODate);
}

QString manualPageRelease(const QString &pageGz)
{
    // The title line holds the date before the version, as in .TH NAME 1 "YYYY-MM-DD" "quendrel
    // 1.4.0", hence the swapped captures below. The raw string needs its own delimiter because the
    // pattern itself contains a bracket followed by a quote.
    const QRegularExpressionMatch title =
        QRegularExpression(R"re(^\.TH \S+ 1 "([^"]+)" "\S+ ([^"]+)")re",
                           QRegularExpression::MultilineOption)
            .match(decompressed(pageGz));
    return title.captured(2) + ' ' + title.captured(1);
}

/// What libappstream and GLib read from the installed metadata in language: "<file>.<field>" to
/// value.
QHash<QString, QString> localizedMetadata(const QString &root, const QString &language)
{
    const ToolResult read =
        runTool("/usr/bin/python3", {LOCALIZED_METADATA, root, QUENDREL_APP_ID, language});
    QHash<QString, QString> fields;
    // Only a warning, as QVERIFY returns without a value and so cannot stand in a function that
    // returns one. Fields that were not read stay absent and look empty to the caller.
    if (read.exitCode != 0)
        qWarning().noquote() << read.output;
    // Splits at the first tab only, so a value may contain tabs itself. A line without a tab
    // becomes a key with an empty value, and a repeated key keeps its last value.
    for (const QString &line : read.output.split('\n', Qt::SkipEmptyParts))
        fields.insert(line.section('\t', 0, 0), line.section('\t', 1));
    return fields;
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
    void desktopEntryOpensNoTerminal();
    void metainfoProvidesInstalledPrograms();
    void iconHasTheSizeOfItsDirectory_data();
    void iconHasTheSizeOfItsDirectory();
    void manualPageRendersWithoutWarnings_data();
    void manualPageRendersWithoutWarnings();
    void newestReleaseIsTheProjectRelease_data();
    void newestReleaseIsTheProjectRelease();
    void metadataSpeaksTheLanguage_data();
    void metadataSpeaksTheLanguage();

private:
    // Has to precede m_tree, which takes its root from m_stage.path() during construction.
    QTemporaryDir m_stage;
    InstalledTree m_tree{m_stage.path()};
};

void TestStagedInstall::initTestCase()
{
    QVERIFY(m_stage.isValid());
    // DESTDIR is put in front of the prefix, so a program lands in <stage>/usr/bin, where m_tree
    // looks for it. Without it the install would write to the real /usr.
    const ToolResult install =
        runTool(CMAKE_COMMAND, {"--install", QUENDREL_BUILD_DIR, "--prefix", "/usr"},
                {"DESTDIR=" + m_stage.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestStagedInstall::validatorAccepts_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");

    // Clean means not a single finding, pedantic ones included: the tool prints at most the line
    // that says so.
    QTest::newRow("desktop entry")
        << DESKTOP_FILE_VALIDATE << QStringList{m_tree.desktopEntryPath(QUENDREL_APP_ID)};
    // With --no-net the result does not depend on whether the linked pages can be reached.
    QTest::newRow("metainfo") << APPSTREAMCLI
                              << QStringList{"validate", "--pedantic", "--no-net",
                                             m_tree.metainfoPath(QUENDREL_APP_ID)};
    QTest::newRow("metainfo against the installed tree")
        << APPSTREAMCLI << QStringList{"validate-tree", "--pedantic", "--no-net", m_tree.root()};
}

void TestStagedInstall::validatorAccepts()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);

    const ToolResult check = runTool(tool, arguments);
    // The exit code alone is not enough, since a tool can succeed and still print hints. The
    // success line is removed from a copy, and whatever remains counts as a finding. The match
    // relies on runTool's English output.
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    const QString findings =
        QString(check.output).remove(QStringLiteral("✔ Validation was successful.")).trimmed();
    QVERIFY2(findings.isEmpty(), qPrintable(findings));
}

void TestStagedInstall::desktopEntryStartsTheInstalledProgram()
{
    const QString exec = m_tree.desktopEntryValue(QUENDREL_APP_ID, "Exec");
    // A percent sign would introduce a field code such as %U, and a space would separate
    // arguments. What is left must be a bare command name, because it is looked up in the tree's
    // usr/bin; an absolute path would not be found there.
    QVERIFY2(!exec.contains('%'), qPrintable("The program takes no arguments: " + exec));
    QVERIFY2(!exec.contains(' '), qPrintable("The program takes no arguments: " + exec));
    QVERIFY2(QFileInfo(m_tree.path("usr/bin/" + exec)).isExecutable(), qPrintable(exec));
}

// The program is a window: a terminal opened beside it would stand empty.
void TestStagedInstall::desktopEntryOpensNoTerminal()
{
    // The key has to be written out: an absent one reads as an empty string and fails too.
    QCOMPARE(m_tree.desktopEntryValue(QUENDREL_APP_ID, "Terminal"), QStringLiteral("false"));
}

// Software centres offer to run what <provides> names; the validators do not look for it.
void TestStagedInstall::metainfoProvidesInstalledPrograms()
{
    const QStringList binaries = metainfoTexts(m_tree.metainfoPath(QUENDREL_APP_ID), "binary");
    // Without this check an empty list would pass, as the loop would have nothing to test.
    QVERIFY(!binaries.isEmpty());
    for (const QString &binary : binaries)
        QVERIFY2(QFileInfo(m_tree.path("usr/bin/" + binary)).isExecutable(), qPrintable(binary));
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

    // The file name comes from the Icon key and not from the application ID, so the test also
    // proves that the entry names an icon that is installed in each size.
    const QString icon = m_tree.desktopEntryValue(QUENDREL_APP_ID, "Icon");
    const QImage image(m_tree.iconPath(icon, size));
    // Checked before the size, so that a missing or unreadable file is reported by its path and
    // not as a size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(m_tree.iconPath(icon, size)));
    QCOMPARE(image.size(), QSize(size, size));
}

void TestStagedInstall::manualPageRendersWithoutWarnings_data()
{
    QTest::addColumn<QString>("page");

    QTest::newRow("English") << m_tree.path("usr/share/man/man1/quendrel.1.gz");
    QTest::newRow("German") << m_tree.path("usr/share/man/de/man1/quendrel.1.gz");
    QTest::newRow("encoder") << m_tree.path("usr/share/man/man1/quendrel-encode.1.gz");
    QTest::newRow("encoder in German") << m_tree.path("usr/share/man/de/man1/quendrel-encode.1.gz");
}

void TestStagedInstall::manualPageRendersWithoutWarnings()
{
    QFETCH(QString, page);

    QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
    // groff with every warning on and no output of its own prints nothing but the warnings.
    const ToolResult render =
        runTool("/bin/sh", {"-c", R"(gzip -dc "$1" | groff -k -man -Tutf8 -ww -z)", "sh", page});
    // This is the status of groff, the last command in the pipe. A failing gzip shows only through
    // its message, which the next check rejects as output.
    QCOMPARE(render.exitCode, 0);
    QVERIFY2(render.output.isEmpty(), qPrintable(render.output));
}

void TestStagedInstall::newestReleaseIsTheProjectRelease_data()
{
    QTest::addColumn<QString>("release");

    // The helpers read the installed files while the table is being filled, which works because
    // initTestCase has already run. Each row therefore carries the finished "version date" text.
    QTest::newRow("AppStream metainfo")
        << newestAppStreamRelease(m_tree.metainfoPath(QUENDREL_APP_ID));
    QTest::newRow("Debian changelog")
        << newestChangelogRelease(m_tree.path("usr/share/doc/quendrel/changelog.gz"));
    QTest::newRow("English manual page")
        << manualPageRelease(m_tree.path("usr/share/man/man1/quendrel.1.gz"));
    QTest::newRow("German manual page")
        << manualPageRelease(m_tree.path("usr/share/man/de/man1/quendrel.1.gz"));
    QTest::newRow("encoder's manual page")
        << manualPageRelease(m_tree.path("usr/share/man/man1/quendrel-encode.1.gz"));
    QTest::newRow("encoder's German manual page")
        << manualPageRelease(m_tree.path("usr/share/man/de/man1/quendrel-encode.1.gz"));
}

void TestStagedInstall::newestReleaseIsTheProjectRelease()
{
    QFETCH(QString, release);

    // The three literals are joined at compile time, so both macros must expand to string
    // literals.
    QCOMPARE(release, QStringLiteral(QUENDREL_VERSION " " QUENDREL_RELEASE_DATE));
}

void TestStagedInstall::metadataSpeaksTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QStringList>("searchWords");

    // The untranslated texts are English, as both formats expect; German comes as a translation.
    QTest::newRow("English") << "C" << false
                             << QStringList{"email", "mailto",    "link",
                                            "HTML",  "obfuscate", "spam protection"};
    QTest::newRow("German") << "de" << true << QStringList{"Adresse",      "E-Mail",     "Link",
                                                           "verschleiern", "Spamschutz", "HTML"};
}

void TestStagedInstall::metadataSpeaksTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, translated);
    QFETCH(QStringList, searchWords);

    // The C locale is the baseline. In the English row both reads use it, so the texts must be
    // equal; in the German row each text must differ, which catches one that silently falls back
    // to English.
    const QHash<QString, QString> untranslated = localizedMetadata(m_tree.root(), "C");
    const QHash<QString, QString> shown = localizedMetadata(m_tree.root(), language);
    const QStringList texts{"metainfo.summary", "metainfo.description", "metainfo.caption",
                            "desktop.genericname", "desktop.comment"};
    for (const QString &field : texts) {
        QVERIFY2(!shown.value(field).isEmpty(), qPrintable(field));
        QVERIFY2((shown.value(field) != untranslated.value(field)) == translated,
                 qPrintable(field + ": " + shown.value(field)));
    }
    // The name is tested apart from the texts above because it stays the same in every language.
    for (const QString &file : QStringList{"metainfo", "desktop"}) {
        QCOMPARE(shown.value(file + ".name"), QStringLiteral("Quendrel"));
        // Keywords are compared as whole entries and by case, so "Link" does not satisfy a search
        // for "link". A closing semicolon merely adds an empty entry.
        const QStringList keywords = shown.value(file + ".keywords").split(';');
        for (const QString &word : searchWords)
            QVERIFY2(keywords.contains(word), qPrintable(file + " lacks the keyword " + word));
    }
}

// No display is needed: QImage loads the icons without a GUI application object.
QTEST_GUILESS_MAIN(TestStagedInstall)
#include "tst_staged_install.moc"
