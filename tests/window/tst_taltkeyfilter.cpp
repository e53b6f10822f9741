/*
 * Sends keys to a one-line field and a multi-line edit that have the Alt key filter installed, and
 * judges the filter by the text that results. Chords with Alt or Meta must add nothing, other keys
 * must act as in a field without the filter, and AltGr must still type its character in both forms
 * the platforms use. Each data row builds its own field, and keys are sent only once its window is
 * active.
 */
#include "formfixture.h"
#include "taltkeyfilter.h"
#include "waitscale.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

// A one-line field or a multi-line edit, the filter installed unless asked otherwise, shown
// and active.
struct FilteredField {
    // A kind other than "QLineEdit" gives a QPlainTextEdit; text() relies on there being just
    // these two when it casts.
    explicit FilteredField(const QString &kind, bool filtered = true)
    {
        if (kind == QLatin1String("QLineEdit"))
            widget = std::make_unique<QLineEdit>();
        else
            widget = std::make_unique<QPlainTextEdit>();
        if (filtered)
            widget->installEventFilter(&filter);
        widget->show();
        widget->activateWindow();
    }

    /// Types "ab", then the key \a key with \a text and \a modifiers; returns the text then.
    QString afterKey(int key, const QString &text, int modifiers) const
    {
        // QVERIFY does not work in a function that returns a value, so an inactive window is
        // reported as a text that differs from the "ab" expected of the chords.
        if (!QTest::qWaitForWindowActive(widget.get(), test_wait::scaledWait()))
            return QStringLiteral("<window not active>");
        // Gives the editing keys something to act on: Backspace at the end would leave "a".
        typeInto(widget.get(), QStringLiteral("ab"));
        // Text and modifiers are passed explicitly, so the result does not depend on the keyboard
        // layout of the machine.
        QTest::sendKeyEvent(QTest::Click, widget.get(), Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
        return this->text();
    }

    QString text() const
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(widget.get()))
            return line->text();
        return static_cast<const QPlainTextEdit *>(widget.get())->toPlainText();
    }

    // Declared before the widget and therefore destroyed after it, so the filter exists for as
    // long as the widget can send it events.
    TAltKeyFilter filter;
    std::unique_ptr<QWidget> widget;
};

// Values are matched to columns by position and the rows stream the kind first, so this is called
// before the other columns are added.
void addFieldKinds()
{
    QTest::addColumn<QString>("kind");
}

} // namespace

class TestAltKeyFilter : public QObject
{
    Q_OBJECT

private slots:
    void altChordsTypeNothing_data();
    void altChordsTypeNothing();
    void otherKeysType_data();
    void otherKeysType();
    void altGrTypes_data();
    void altGrTypes();
};

void TestAltKeyFilter::altChordsTypeNothing_data()
{
    addFieldKinds();
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");

    // Kept as int, since QTest checks a streamed value's type against its column.
    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    for (const char *kind : {"QLineEdit", "QPlainTextEdit"}) {
        // Returns the row with its kind already filled in, so the caller streams on with key, text
        // and modifiers.
        const auto row = [kind](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
        };
        row("Alt+D") << int(Qt::Key_D) << "d" << alt;
        row("Alt+Shift+D") << int(Qt::Key_D) << "D" << altShift;
        row("Meta+D") << int(Qt::Key_D) << "d" << int(Qt::MetaModifier);
        row("Alt+2") << int(Qt::Key_2) << "2" << alt;
        row("Alt+Meta+F") << int(Qt::Key_F) << "f" << int(Qt::AltModifier | Qt::MetaModifier);
    }
}

// Alt plus a printable key, Shift or not, is never typed text.
void TestAltKeyFilter::altChordsTypeNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);

    FilteredField field(kind);
    QCOMPARE(field.afterKey(key, text, modifiers), QStringLiteral("ab"));
}

void TestAltKeyFilter::otherKeysType_data()
{
    addFieldKinds();
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");

    for (const char *kind : {"QLineEdit", "QPlainTextEdit"}) {
        const auto row = [kind](const char *name) -> QTestData & {
            return QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind);
        };
        row("plain letter") << int(Qt::Key_D) << "d" << int(Qt::NoModifier);
        row("Shift and a letter") << int(Qt::Key_D) << "D" << int(Qt::ShiftModifier);
        row("keypad digit") << int(Qt::Key_2) << "2" << int(Qt::KeypadModifier);
        // Ctrl+D carries the control character 4, D being the fourth letter.
        row("Ctrl and a letter") << int(Qt::Key_D) << "\x04" << int(Qt::ControlModifier);
        // Editing keys carry a control character and stay with the field.
        row("Alt+Backspace") << int(Qt::Key_Backspace) << "\b" << int(Qt::AltModifier);
        row("Alt+Delete") << int(Qt::Key_Delete) << "\x7f" << int(Qt::AltModifier);
    }
}

// Every key that is no Alt chord does what it does in a field without the filter.
void TestAltKeyFilter::otherKeysType()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);

    // No expected text is written down: the field without the filter supplies it. The filtered
    // field is finished before the second is built, because showing that one takes the activation
    // away.
    FilteredField filtered(kind);
    const QString withFilter = filtered.afterKey(key, text, modifiers);
    FilteredField bare(kind, false);
    QCOMPARE(withFilter, bare.afterKey(key, text, modifiers));
}

void TestAltKeyFilter::altGrTypes_data()
{
    addFieldKinds();
    QTest::addColumn<int>("modifiers");

    // A German layout's AltGr+Q, as the platforms hand it to Qt.
    const int x11 = Qt::GroupSwitchModifier;
    // This has the Alt bit set, just like the chords that must type nothing. The Ctrl bit beside
    // it makes the difference, so a filter going by Alt alone would swallow the "@".
    const int windows = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("X11, one-line field") << "QLineEdit" << x11;
    QTest::newRow("Windows, one-line field") << "QLineEdit" << windows;
    QTest::newRow("X11, multi-line edit") << "QPlainTextEdit" << x11;
    QTest::newRow("Windows, multi-line edit") << "QPlainTextEdit" << windows;
}

void TestAltKeyFilter::altGrTypes()
{
    QFETCH(QString, kind);
    QFETCH(int, modifiers);

    FilteredField field(kind);
    QVERIFY(QTest::qWaitForWindowActive(field.widget.get(), test_wait::scaledWait()));
    typeInto(field.widget.get(), QStringLiteral("info"));
    QTest::sendKeyEvent(QTest::Click, field.widget.get(), Qt::Key_At, QStringLiteral("@"),
                        Qt::KeyboardModifiers(modifiers));
    // Typing goes on after the "@" to show that the field still takes text; a swallowed key would
    // give "infoexample.org".
    typeInto(field.widget.get(), QStringLiteral("example.org"));
    QCOMPARE(field.text(), QStringLiteral("info@example.org"));
}

QTEST_MAIN(TestAltKeyFilter)
#include "tst_taltkeyfilter.moc"
