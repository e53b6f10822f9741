/*
 * Feeds argument lists and sets of environment variables to TCommandLine and compares the outcome,
 * exit status and texts that it derives from them. commandLine and bytesCommandLine build the argv
 * and the variable lookup in memory, so a row states its environment without changing that of the
 * process. The slots ending in _data fill tables, and QTest runs the slot of the same name once
 * for each row. The tests go from the decision (outcome, display) to the wording of refusals and
 * failures, and then to the help's language, its form for a message box and the program's name.
 * Several rows differ on Windows, where the display, the language and the backslash are treated
 * differently.
 */
#include "tcommandline.h"

#include "quendrel_config.h"

#include <QTest>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// Lets a QTest column hold an Outcome. The macro specialises a Qt template and therefore has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TCommandLine::Outcome)

namespace {

using Variables = std::map<std::string, std::string>;

// An environment in which a display is named, so that the outcome of a test using it depends on
// the arguments alone.
const Variables X11{{"DISPLAY", ":0"}};

// The arguments as bytes, so that a row can hold what is no UTF-8.
TCommandLine bytesCommandLine(const QByteArrayList &arguments, const Variables &variables,
                              const char *program = "/usr/bin/quendrel")
{
    // The program's path takes the place of argv[0], so the arguments proper start at index 1 as
    // in main().
    std::vector<std::string> storage{program};
    storage.reserve(arguments.size() + 1);
    std::transform(arguments.begin(), arguments.end(), std::back_inserter(storage),
                   [](const QByteArray &argument) { return argument.toStdString(); });
    // The pointers are taken once storage is complete: a later reallocation would move the
    // strings, and short ones keep their characters inside the string object.
    std::vector<const char *> argv;
    argv.reserve(storage.size() + 1);
    std::transform(storage.begin(), storage.end(), std::back_inserter(argv),
                   [](const std::string &argument) { return argument.c_str(); });
    // The array ends with a null pointer as main()'s does, and the count passed below leaves it
    // out.
    argv.push_back(nullptr);
    // The strings and the pointer array end with this function, and the lambda refers to a map
    // that is often a temporary of the caller. What the returned object needs later therefore has
    // to be taken during construction.
    return {static_cast<int>(storage.size()), argv.data(), [&](const char *name) {
                // As with getenv, an unset variable gives null and one set to nothing gives an
                // empty string; the display rows use both.
                const auto found = variables.find(name);
                return found == variables.end() ? nullptr : found->second.c_str();
            }};
}

// For rows of ordinary text: the arguments are encoded as UTF-8 and passed on under the default
// program path.
TCommandLine commandLine(const QStringList &arguments, const Variables &variables)
{
    QByteArrayList bytes;
    std::transform(arguments.begin(), arguments.end(), std::back_inserter(bytes),
                   [](const QString &argument) { return argument.toUtf8(); });
    return bytesCommandLine(bytes, variables);
}

// Splits at the first '=' and keeps the others in the value: "A=b=c" sets A to "b=c", and
// "DISPLAY=" sets an empty value, which differs from not setting it. If a name occurs twice, the
// later assignment wins.
Variables variablesOf(const QStringList &assignments)
{
    Variables variables;
    for (const QString &assignment : assignments)
        variables[assignment.section('=', 0, 0).toStdString()] =
            assignment.section('=', 1).toStdString();
    return variables;
}

QString firstLine(const TCommandLine &line)
{
    return QString::fromStdString(line.text()).section('\n', 0, 0);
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
    void refusal_data();
    void refusal();
    void platformFailure_data();
    void platformFailure();
    void texts();
    void helpLanguage_data();
    void helpLanguage();
    void helpInABox();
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
    // A Qt option that is passed over does not end the search for the program's own options.
    QTest::newRow("help after a Qt option") << QStringList{"-reverse", "--help"} << O::Help;
    // These options each take the argument after them. If one did not, its value, such as
    // "fusion", would be refused as an unknown argument.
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
    // "--help" is used up as the title here, so it must not be looked for in the list without
    // regard to the argument before it.
    QTest::newRow("a value that looks like an option is taken as the value")
        << QStringList{"-title", "--help"} << O::OpenWindow;
    QTest::newRow("an address") << QStringList{"kim@example.org"} << O::BadArgument;
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << O::BadArgument;
    QTest::newRow("short help is not ours") << QStringList{"-h"} << O::BadArgument;
    // The list ends where the value should be, which is refused and not read as an empty value.
    QTest::newRow("Qt option without its value") << QStringList{"-style"} << O::BadArgument;
    QTest::newRow("= on an option that takes none") << QStringList{"-reverse=1"} << O::BadArgument;
    QTest::newRow("= with no value") << QStringList{"-style="} << O::BadArgument;
    QTest::newRow("lone dash") << QStringList{"-"} << O::BadArgument;
    // The arguments are judged from left to right: "extra" is refused before "--help" is reached,
    // and the row after this one has them the other way round.
    QTest::newRow("the first deciding argument wins")
        << QStringList{"extra", "--help"} << O::BadArgument;
    QTest::newRow("help before a bad argument") << QStringList{"--help", "extra"} << O::Help;
}

void TestCommandLine::outcome()
{
    QFETCH(QStringList, arguments);
    QFETCH(TCommandLine::Outcome, expected);

    // With DISPLAY set, a row cannot end in NoDisplay for want of a variable.
    QCOMPARE(commandLine(arguments, X11).outcome(), expected);
}

// Windows always has its desktop: there only a platform named outright can miss its display.
void TestCommandLine::display_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("reachableOnWindows");

    QTest::newRow("nothing set") << QStringList{} << QStringList{} << false << true;
    // An empty DISPLAY counts as none.
    QTest::newRow("empty DISPLAY") << QStringList{} << QStringList{"DISPLAY="} << false << true;
    QTest::newRow("X11") << QStringList{} << QStringList{"DISPLAY=:0"} << true << true;
    QTest::newRow("Wayland") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true
                             << true;
    QTest::newRow("-display names one")
        << QStringList{"-display", ":3"} << QStringList{} << true << true;
    // The offscreen and minimal platforms draw on no display, so they pass without DISPLAY or
    // WAYLAND_DISPLAY.
    QTest::newRow("offscreen from the environment")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true << true;
    QTest::newRow("-platform minimal")
        << QStringList{"-platform", "minimal"} << QStringList{} << true << true;
    // The option wins over the variable: offscreen alone would pass, but xcb is asked for and has
    // no DISPLAY. As the platform is named outright, the row fails on Windows too.
    QTest::newRow("-platform overrides the environment")
        << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false
        << false;
    // A platform that is named is judged by its own variable; the Wayland socket does not help
    // xcb, nor DISPLAY wayland in the next row.
    QTest::newRow("xcb needs DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << false
        << false;
    QTest::newRow("wayland needs WAYLAND_DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << false << false;
    // The longer names of the Wayland platform, here and in the next row, need the same variable
    // as the plain one.
    QTest::newRow("wayland-egl needs WAYLAND_DISPLAY")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland-egl"} << false << false;
    QTest::newRow("-platform wayland-xcomposite-egl needs WAYLAND_DISPLAY")
        << QStringList{"-platform", "wayland-xcomposite-egl"} << QStringList{"DISPLAY=:0"} << false
        << false;
    // What follows the colon is for the plugin, so the name to judge is "offscreen".
    QTest::newRow("plugin options after the colon")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen:size=800x600"} << true << true;
    // One usable entry is enough, wherever it stands in the list: wayland has no socket here, but
    // xcb has its DISPLAY.
    QTest::newRow("fallback list, second reachable")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << true
        << true;
    QTest::newRow("fallback list, none reachable")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << false << false;
}

void TestCommandLine::display()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
#ifdef Q_OS_WIN
    // Both columns are filled on every platform, so the table has one form, and the one that
    // applies is fetched under the same name.
    QFETCH(bool, reachableOnWindows);
    const bool reachable = reachableOnWindows;
#else
    QFETCH(bool, reachable);
#endif

    const TCommandLine line = commandLine(arguments, variablesOf(variables));
    QCOMPARE(line.outcome(),
             reachable ? TCommandLine::Outcome::OpenWindow : TCommandLine::Outcome::NoDisplay);
    // An unreachable display gives status 1 and a text to print; a window that can open gives
    // status 0 and no text.
    QCOMPARE(line.exitStatus(), reachable ? 0 : 1);
    QCOMPARE(line.text().empty(), reachable);
}

// What a terminal would obey is shown escaped; letters of any script stay as they are.
void TestCommandLine::refusal_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArrayList{"kim@example.org"}
                           << "quendrel: unrecognized argument 'kim@example.org'";
    QTest::newRow("letters beyond ASCII")
        << QByteArrayList{"k\xc3\xafm\xe2\x82\xac\xf0\x9f\x93\xa7"}
        << QString::fromUtf8("quendrel: unrecognized argument 'kïm€📧'");
    // A control byte becomes a backslash and three octal digits: ESC, 0x1b, is \033 and BEL, 0x07,
    // is \007. The printable rest of the sequence stays readable.
    QTest::newRow("escape sequence")
        << QByteArrayList{"\x1b]0;title\x07\x1b[31mred"}
        << R"(quendrel: unrecognized argument '\033]0;title\007\033[31mred')";
    QTest::newRow("line break and tab")
        << QByteArrayList{"a\nb\tc\r"} << R"(quendrel: unrecognized argument 'a\012b\011c\015')";
    QTest::newRow("delete") << QByteArrayList{"\x7f"}
                            << R"(quendrel: unrecognized argument '\177')";
    // U+009B is the bytes C2 9B and is escaped as \302\233, while U+00A0 with the same first byte
    // is no control and stays. The literal is in two parts because the hexadecimal escape would
    // otherwise take in the digits "31".
    QTest::newRow("C1 control in UTF-8")
        << QByteArrayList{"\xc2\x9b"
                          "31m\xc2\xa0"}
        << QString::fromUtf8("quendrel: unrecognized argument '\\302\\23331m\u00a0'");
    // In order: a lone continuation byte, a byte that UTF-8 never uses, a lead byte followed by
    // '(', a surrogate, an overlong form, a value above U+10FFFF and a lead byte at the very end.
    // Each byte is escaped singly, and the '(' survives because the broken sequence does not
    // swallow it.
    QTest::newRow("bytes outside UTF-8")
        << QByteArrayList{"\x9b\xff\xc3(\xed\xa0\x80\xe0\x80\xaf\xf4\x90\x80\x80\xc3"}
        << R"(quendrel: unrecognized argument '\233\377\303()"
           R"(\355\240\200\340\200\257\364\220\200\200\303')";
#ifdef Q_OS_WIN
    // There a backslash separates the parts of a path, which is shown as the user typed it.
    QTest::newRow("a Windows path")
        << QByteArrayList{"C:\\Users\\Pr\xc3\xbc"
                          "fung \xc3\x84\\x.txt"}
        << QString::fromUtf8(
               "quendrel: unrecognized argument 'C:\\Users\\Pr\u00fcfung \u00c4\\x.txt'");
    QTest::newRow("quote") << QByteArrayList{"'"} << R"(quendrel: unrecognized argument '\047')";
#else
    // A typed \033 would look the same as an escaped ESC if its backslash were left alone; as
    // \134033 it cannot be confused. The quote becomes \047 so that it does not seem to end the
    // quoted argument.
    QTest::newRow("backslash and quote keep the escapes unambiguous")
        << QByteArrayList{"\\033'"} << R"(quendrel: unrecognized argument '\134033\047')";
#endif
    // The option is quoted with the two dashes it was typed with, and the complete -title before
    // it is passed over.
    QTest::newRow("option without its value")
        << QByteArrayList{"-title", "x", "--style"} << "quendrel: option '--style' needs a value";
}

void TestCommandLine::refusal()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, expected);

    const TCommandLine line = bytesCommandLine(arguments, X11);
    // Checked before the wording, as a missing display would give a first line of its own.
    QCOMPARE(line.outcome(), TCommandLine::Outcome::BadArgument);
    QCOMPARE(firstLine(line), expected);
}

// The line for a platform that does not start names every setting that chose it, as given.
void TestCommandLine::platformFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("settings");

    QTest::newRow("dead X server")
        << QStringList{} << QStringList{"DISPLAY=:54"} << " with DISPLAY=':54'";
    // With no platform named, either variable may have led Qt to its choice, so both are listed,
    // DISPLAY first.
    QTest::newRow("stale Wayland socket beside X11")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-9", "DISPLAY=:1"}
        << " with DISPLAY=':1' WAYLAND_DISPLAY='wayland-9'";
    // An empty value was still given, and shows as ''.
    QTest::newRow("empty -display")
        << QStringList{"-display", ""} << QStringList{} << " with -display ''";
    // The option overrides QT_QPA_PLATFORM even when it is empty, so the variable did not choose
    // the platform and is left out, while DISPLAY stays.
    QTest::newRow("empty -platform beside the environment's")
        << QStringList{"--platform", ""} << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"}
        << " with --platform '' DISPLAY=':1'";
    // The platform comes before the display, whichever of them was set by an option.
    QTest::newRow("platform from the environment")
        << QStringList{"-display", ":2"} << QStringList{"QT_QPA_PLATFORM=eglfs"}
        << " with QT_QPA_PLATFORM='eglfs' -display ':2'";
    QTest::newRow("values escaped")
        << QStringList{} << QStringList{"DISPLAY=:1\x1b[2J"} << R"( with DISPLAY=':1\033[2J')";
    // With no setting to name, the line ends right after "did not start".
    QTest::newRow("nothing named") << QStringList{} << QStringList{} << QString();
}

void TestCommandLine::platformFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(QString, settings);

    // The text is asked for whatever the outcome was; in the last row there is no display variable
    // at all.
    const TCommandLine line = commandLine(arguments, variablesOf(variables));
    QCOMPARE(QString::fromStdString(line.platformFailure()),
             "quendrel: no display could be opened: Qt's platform did not start" + settings + '\n');
}

// Where each text goes, with which status, and that it names the program as it was started.
void TestCommandLine::texts()
{
    // Help, like the version below, needs no display: the environment is empty and the status is
    // still 0.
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
    // The text ends in a line break, and the empty part after it would count as a fourth line if
    // it were not skipped.
    const QStringList lines = QString::fromStdString(bad.text()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("quendrel: ") && lines[0].contains("'kim@example.org'"));
    QVERIFY(lines[1].startsWith("Usage: quendrel "));

    // The platform is named so that this fails on Windows as well, where an empty environment
    // alone would open the window.
    const TCommandLine noDisplay = commandLine({"-platform", "xcb"}, {});
    QVERIFY(!noDisplay.toStandardOutput());
    QCOMPARE(noDisplay.exitStatus(), 1);
    QVERIFY(QString::fromStdString(noDisplay.text()).startsWith("quendrel: no display"));

    QCOMPARE(commandLine({}, X11).text(), std::string());

    // A program name that a terminal would obey is escaped as the refused argument is.
    const TCommandLine renamed = bytesCommandLine({"x"}, X11, "/opt/qu\x1b[8mendrel");
    // The line break in the searched text ties the match to the usage line, since the refusal
    // before it starts with the program's name too.
    QVERIFY(QString::fromStdString(renamed.text()).contains("\nUsage: qu\\033[8mendrel "));
}

void TestCommandLine::helpLanguage_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("usage");

    const QString english = "Usage: quendrel [--help | --version | Qt option...]";
    QTest::newRow("no locale") << QStringList{} << english;
    // Windows asks for its user interface language instead, which the suite cannot set.
#ifndef Q_OS_WIN
    const QString german = "Aufruf: quendrel [--help | --version | Qt-Option...]";
    // LANG decides when nothing stronger is set. In the rows below LC_MESSAGES overrides it, with
    // another German-speaking country, and LC_ALL overrides it with C, which means English.
    QTest::newRow("German locale") << QStringList{"LANG=de_DE.UTF-8"} << german;
    QTest::newRow("German messages")
        << QStringList{"LANG=en_GB.UTF-8", "LC_MESSAGES=de_AT.UTF-8"} << german;
    QTest::newRow("C overrides") << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8"} << english;
#endif
}

// The usage speaks the user's language; a refusal's usage line stays English, as its message.
void TestCommandLine::helpLanguage()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, usage);

    QCOMPARE(firstLine(commandLine({"--help"}, variablesOf(variables))), usage);
    // DISPLAY is added so that the refusal is about the argument "x" under any locale. Its second
    // line, section 1, is the usage.
    const QString refused = QString::fromStdString(
        commandLine({"x"}, variablesOf(variables + QStringList{"DISPLAY=:0"})).text());
    QCOMPARE(refused.section('\n', 1, 1), "Usage: quendrel [--help | --version | Qt option...]");
}

// A box flows its text to its own width: a paragraph broken for a terminal would break raggedly
// there, so each paragraph and each option is one line of the box, while the terminal's lines
// fit 80 columns.
void TestCommandLine::helpInABox()
{
    // No locale is set, so the English sentences below are the ones to expect.
    const TCommandLine help = commandLine({"--help"}, {});
    const QStringList boxLines = QString::fromStdString(help.boxText()).split('\n');
    // Splitting at line breaks and looking for the whole sentence proves that the paragraph was
    // not broken anywhere.
    QVERIFY2(boxLines.contains("Opens the " QUENDREL_NAME " window, which turns an e-mail address "
                               "into a mailto link written as decimal character references."),
             qPrintable(boxLines.join('|')));
    QVERIFY2(boxLines.contains("--version: show the version and exit"),
             qPrintable(boxLines.join('|')));
    for (const QString &line : QString::fromStdString(help.text()).split('\n'))
        QVERIFY2(line.size() < 80, qPrintable(line));

    const TCommandLine bad = commandLine({"x"}, X11);
    // A refusal has no separate form for the box: both texts are the same.
    QCOMPARE(bad.boxText(), bad.text());
}

// The texts name the program by the last part of the path it was started with.
void TestCommandLine::programName_data()
{
    QTest::addColumn<QByteArray>("invoked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a name alone") << QByteArray("quendrel") << "quendrel";
    QTest::newRow("a path") << QByteArray("/usr/bin/quendrel") << "quendrel";
#ifdef Q_OS_WIN
    QTest::newRow("a Windows path")
        << QByteArray("C:\\Users\\Kim Meier\\Downloads\\Quendrel\\quendrel.exe") << "quendrel.exe";
    QTest::newRow("forward slashes") << QByteArray("C:/Tools/quendrel.exe") << "quendrel.exe";
#else
    // A backslash is part of a file name here, shown escaped as the texts show it.
    QTest::newRow("a backslash in a file name")
        << QByteArray("/opt/a\\quendrel") << "a\\134quendrel";
#endif
}

void TestCommandLine::programName()
{
    QFETCH(QByteArray, invoked);
    QFETCH(QString, expected);
    // The refused "--bad" makes the text open with the program's name and a colon, which is where
    // the name can be read off.
    const TCommandLine bad = bytesCommandLine({"--bad"}, X11, invoked.constData());
    QVERIFY2(QString::fromStdString(bad.text()).startsWith(expected + ": "), bad.text().c_str());
}

// Creates a QCoreApplication only, so these tests run where no display can be opened.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_tcommandline.moc"
