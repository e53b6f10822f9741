#include "tcommandline.h"

#include "quendrel_config.h"

#include <QTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(TCommandLine::Outcome)

namespace {

// Windows and macOS always have their desktop; elsewhere the environment names the display.
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
constexpr bool DisplayFromEnvironment = false;
#else
constexpr bool DisplayFromEnvironment = true;
#endif

using Variables = std::map<std::string, std::string>;

const Variables X11{{"DISPLAY", ":0"}};

TCommandLine commandLine(const QStringList &arguments, const Variables &variables,
                         const std::string &program = "/usr/bin/quendrel")
{
    std::vector<std::string> storage{program};
    storage.reserve(arguments.size() + 1);
    std::transform(arguments.begin(), arguments.end(), std::back_inserter(storage),
                   [](const QString &argument) { return argument.toStdString(); });
    std::vector<const char *> argv;
    argv.reserve(storage.size() + 1);
    std::transform(storage.begin(), storage.end(), std::back_inserter(argv),
                   [](const std::string &argument) { return argument.c_str(); });
    argv.push_back(nullptr);
    return {static_cast<int>(storage.size()), argv.data(), [&](const char *name) {
                const auto found = variables.find(name);
                return found == variables.end() ? nullptr : found->second.c_str();
            }};
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data();
    void outcome();
    void display_data();
    void display();
    void texts();
    void programName_data();
    void programName();
};

void TestCommandLine::outcome_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TCommandLine::Outcome>("expected");

    using O = TCommandLine::Outcome;
    QTest::newRow("none") << QStringList{} << O::OpenWindow;
    QTest::newRow("--help") << QStringList{"--help"} << O::Help;
    QTest::newRow("--version") << QStringList{"--version"} << O::Version;
    QTest::newRow("help after a Qt option") << QStringList{"-reverse", "--help"} << O::Help;
    QTest::newRow("Qt options with values")
        << QStringList{"-style",    "fusion",  "-platform",      "xcb",   "-display", ":1",
                       "-geometry", "300x200", "-platformtheme", "qt6ct", "-title",   "x",
                       "-name",     "y"}
        << O::OpenWindow;
    QTest::newRow("Qt flags") << QStringList{"-reverse", "-nograb", "-widgetcount"}
                              << O::OpenWindow;
    QTest::newRow("two dashes as Qt takes them")
        << QStringList{"--style", "fusion", "--reverse"} << O::OpenWindow;
    QTest::newRow("value joined by =")
        << QStringList{"-style=fusion", "--stylesheet=a.qss"} << O::OpenWindow;
    QTest::newRow("a value that looks like an option is taken as the value")
        << QStringList{"-title", "--help"} << O::OpenWindow;
    QTest::newRow("an address") << QStringList{"kim@example.org"} << O::BadArgument;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << O::BadArgument;
    QTest::newRow("short help is not ours") << QStringList{"-h"} << O::BadArgument;
    QTest::newRow("Qt option without its value") << QStringList{"-style"} << O::BadArgument;
    QTest::newRow("= on an option that takes none") << QStringList{"-reverse=1"} << O::BadArgument;
    QTest::newRow("= with no value") << QStringList{"-style="} << O::BadArgument;
    QTest::newRow("lone dash") << QStringList{"-"} << O::BadArgument;
    QTest::newRow("the first deciding argument wins")
        << QStringList{"extra", "--help"} << O::BadArgument;
    QTest::newRow("help before a bad argument") << QStringList{"--help", "extra"} << O::Help;
}

void TestCommandLine::outcome()
{
    QFETCH(QStringList, arguments);
    QFETCH(TCommandLine::Outcome, expected);

    QCOMPARE(commandLine(arguments, X11).outcome(), expected);
}

void TestCommandLine::display_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("reachable");

    QTest::newRow("nothing set") << QStringList{} << QStringList{} << false;
    QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << false;
    QTest::newRow("X11") << QStringList{} << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("Wayland") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
    QTest::newRow("-display names one") << QStringList{"-display", ":3"} << QStringList{} << true;
    QTest::newRow("offscreen from the environment")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("-platform minimal")
        << QStringList{"-platform", "minimal"} << QStringList{} << true;
    QTest::newRow("-platform overrides the environment")
        << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("xcb needs DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"}
        << false;
    QTest::newRow("wayland needs WAYLAND_DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false;
    QTest::newRow("plugin options after the colon")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen:size=800x600"} << true;
    QTest::newRow("fallback list, second reachable")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true;
    QTest::newRow("fallback list, none reachable")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << false;
}

void TestCommandLine::display()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(bool, reachable);

    Variables environment;
    for (const QString &variable : variables)
        environment[variable.section('=', 0, 0).toStdString()] =
            variable.section('=', 1).toStdString();
    const TCommandLine line = commandLine(arguments, environment);
    // Where the desktop is always there, only a platform named outright needs a display.
    if constexpr (!DisplayFromEnvironment) {
        if (!arguments.contains(QStringLiteral("-platform")) &&
            !environment.count("QT_QPA_PLATFORM"))
            reachable = true;
    }
    QCOMPARE(line.outcome(),
             reachable ? TCommandLine::Outcome::OpenWindow : TCommandLine::Outcome::NoDisplay);
    QCOMPARE(line.exitStatus(), reachable ? 0 : 1);
    QCOMPARE(line.text().empty(), reachable);
}

// Where each text goes, with which status, and that it names the program as it was started.
void TestCommandLine::texts()
{
    const TCommandLine help = commandLine({"--help"}, {});
    QVERIFY(help.toStandardOutput());
    QCOMPARE(help.exitStatus(), 0);
    QVERIFY(QString::fromStdString(help.text()).startsWith("Usage: quendrel "));
    QVERIFY(help.text().find("--version") != std::string::npos);
    // Windows has no X11 server to name.
#ifdef Q_OS_WIN
    QVERIFY(help.text().find("-display") == std::string::npos);
#else
    QVERIFY(help.text().find("-display DISPLAY") != std::string::npos);
#endif

    const TCommandLine version = commandLine({"--version"}, {});
    QVERIFY(version.toStandardOutput());
    QCOMPARE(version.exitStatus(), 0);
    QCOMPARE(version.text(), std::string(QUENDREL_NAME " " QUENDREL_VERSION "\n"));

    const TCommandLine bad = commandLine({"kim@example.org"}, X11);
    QVERIFY(!bad.toStandardOutput());
    QCOMPARE(bad.exitStatus(), 2);
    const QStringList lines = QString::fromStdString(bad.text()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("quendrel: ") && lines[0].contains("'kim@example.org'"));
    QVERIFY(lines[1].startsWith("Usage: quendrel "));

    const TCommandLine noDisplay = commandLine({}, {});
    if (DisplayFromEnvironment) {
        QVERIFY(!noDisplay.toStandardOutput());
        QVERIFY(QString::fromStdString(noDisplay.text()).startsWith("quendrel: no display"));
    } else {
        QCOMPARE(noDisplay.text(), std::string());
    }

    QCOMPARE(commandLine({}, X11).text(), std::string());
}

// The texts name the program by the last part of the path it was started with.
void TestCommandLine::programName_data()
{
    QTest::addColumn<QString>("invoked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a name alone") << "quendrel" << "quendrel";
    QTest::newRow("a path") << "/usr/bin/quendrel" << "quendrel";
#ifdef Q_OS_WIN
    QTest::newRow("a Windows path")
        << "C:\\Users\\Pr\u00fcfung \u00c4\\Downloads\\Quendrel\\quendrel.exe" << "quendrel.exe";
    QTest::newRow("forward slashes") << "C:/Tools/quendrel.exe" << "quendrel.exe";
#else
    QTest::newRow("a backslash in a file name") << "/opt/a\\quendrel" << "a\\quendrel";
#endif
}

void TestCommandLine::programName()
{
    QFETCH(QString, invoked);
    QFETCH(QString, expected);
    const TCommandLine bad = commandLine({"--bad"}, X11, invoked.toStdString());
    QVERIFY2(QString::fromStdString(bad.text()).startsWith(expected + ": "), bad.text().c_str());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_tcommandline.moc"
