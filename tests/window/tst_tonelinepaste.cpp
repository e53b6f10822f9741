/*
 * Checks that text pasted or dropped into a line edit with a TOneLinePaste attached loses its line
 * breaks and keeps its other characters. Each test row gets a new, active field from init() and
 * sends text in by keyboard, drop or context menu, then compares what the field holds. Further
 * rows cover the length limit, and undo and redo of a paste. The clipboard is the system's own and
 * is shared between rows, so the tests that paste set it first.
 */
#include "formfixture.h"
#include "tonelinepaste.h"
#include "waitscale.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

// Drags \a text from another program onto the middle of \a widget and drops it there,
// through the window, which finds the widget under the pointer.
bool dropText(QWidget *widget, const QString &text)
{
    // Both events carry a pointer to this object, so it has to outlive the two sendEvent() calls.
    QMimeData mime;
    mime.setText(text);
    // The events go to the window, so the position is in its coordinates, not the widget's. The
    // window must have been shown, or windowHandle() may still be null.
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    QWindow *window = widget->window()->windowHandle();
    // The drag has to enter before the drop, as it does with a real pointer, so that the window
    // has a target to deliver the drop to.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    // Both must be accepted: a field that refuses the drag would not be offered the drop by a real
    // source.
    return enter.isAccepted() && drop.isAccepted();
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each data row, so
// text and undo history never carry over.
class TestOneLinePaste : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paste_data();
    void paste();
    void contextMenuPasteJoinsLines();
    void undoAfterPaste_data();
    void undoAfterPaste();

private:
    void pasteIntoField(const QString &route, const QString &clip);

    std::unique_ptr<QLineEdit> field;
};

void TestOneLinePaste::init()
{
    field = std::make_unique<QLineEdit>();
    // Nothing here keeps the pointer; the object is reached only through its effect on the field.
    new TOneLinePaste(field.get());
    field->show();
    field->activateWindow();
    // Key clicks and the context menu need an active window. If it does not become active in time,
    // the check fails and the test function is not run.
    QVERIFY(QTest::qWaitForWindowActive(field.get(), test_wait::scaledWait()));
}

void TestOneLinePaste::cleanup()
{
    // Runs after a failed row too, so its window cannot hold the focus during the next one.
    field.reset();
}

// Sends the clip in by the named route; a name other than "drop" and "Shift+Insert" means Ctrl+V.
// A failed check returns from this helper only, and the caller goes on to its own comparison.
void TestOneLinePaste::pasteIntoField(const QString &route, const QString &clip)
{
    if (route == QLatin1String("drop")) {
        QVERIFY(dropText(field.get(), clip));
        return;
    }
    QGuiApplication::clipboard()->setText(clip);
    // Reading the clipboard back separates a clipboard that did not take the text from a paste
    // that changed it.
    QCOMPARE(QGuiApplication::clipboard()->text(), clip);
    if (route == QLatin1String("Shift+Insert"))
        QTest::keyClick(field.get(), Qt::Key_Insert, Qt::ShiftModifier);
    else
        QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
}

void TestOneLinePaste::paste_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("fieldHolds");

    const QString lineSeparator(QChar::LineSeparator);
    const QString paragraphSeparator(QChar::ParagraphSeparator);

    // Line breaks are dropped, whichever way the text comes in.
    const struct {
        const char *name;
        QString clip;
        QString fieldHolds;
    } breaks[] = {
        {"line feed at the end of a copied line", "ab@cd.ef\n", "ab@cd.ef"},
        {"CR LF at the end", "ab@cd.ef\r\n", "ab@cd.ef"},
        {"CR at the end", "ab@cd.ef\r", "ab@cd.ef"},
        {"Unicode line separator at the end", "ab@cd.ef" + lineSeparator, "ab@cd.ef"},
        {"Unicode paragraph separator at the end", "ab@cd.ef" + paragraphSeparator, "ab@cd.ef"},
        {"line feed inside", "ab@cd.ef\ngh", "ab@cd.efgh"},
        {"address wrapped over two lines", "ab@example.\r\norg\r\n", "ab@example.org"},
        {"line separator inside", "ab@cd" + lineSeparator + ".ef", "ab@cd.ef"},
        {"paragraph separator inside", "ab" + paragraphSeparator + "@cd.ef", "ab@cd.ef"},
        {"every kind together", "\r\nab\r@" + lineSeparator + "cd.\n\nef" + paragraphSeparator,
         "ab@cd.ef"},
    };
    // Ten kinds of break by three routes make 30 rows, named like "drop: CR at the end".
    for (const char *route : {"Ctrl+V", "Shift+Insert", "drop"}) {
        for (const auto &row : breaks)
            QTest::addRow("%s: %s", route, row.name) << route << row.clip << row.fieldHolds;
    }

    // For clips that must arrive unchanged: the same string serves as input and as expected text.
    const auto row = [&](const char *name, const QString &clip) {
        QTest::addRow("Ctrl+V: %s", name) << "Ctrl+V" << clip << clip;
    };
    // Every other character of a paste reaches the field as it is.
    row("tab", QStringLiteral("ab\t@cd.ef"));
    // The NUL is appended as a QChar, since a conversion from a plain C string would end at it.
    row("NUL after a valid address", QStringLiteral("ab@cd.ef") + QChar(0));
    row("NUL alone", QString(QChar(0)));
    // The literal is split because a hex escape takes in all hex digits that follow: in "\x1bab"
    // the letters a and b would become part of the number.
    row("escape and delete", QStringLiteral("\x1b"
                                            "ab@cd.ef\x7f"));
    row("vertical tab and form feed", QStringLiteral("ab@cd.ef\v\f"));
    // U+0085 is a line break to Unicode, yet it counts here as an ordinary character and stays.
    row("next line, a C1 control", QStringLiteral("ab@cd.ef") + QChar(0x85));
    row("umlaut in the local part", QString::fromUtf8("mä@cd.ef"));
    row("umlaut alone", QString::fromUtf8("ä"));
    row("no-break space", QString::fromUtf8("ab@cd.ef\u00a0"));
    row("euro sign", QString::fromUtf8("ab@cd.ef€"));
    row("letters beyond Latin-1 with low bytes of at-sign and full stop",
        QString::fromUtf8("ab\u0140cd\u012eef"));
    // Takes two UTF-16 units, so the field must hold 8 + 2 = 10.
    row("character beyond the BMP", QStringLiteral("ab@cd.ef") + fromUcs4(0x20461));
    row("right-to-left mark", QString::fromUtf8("\u200fab@cd.ef"));
    row("right-to-left override", QString::fromUtf8("ab@cd\u202e.ef"));
    QTest::newRow("Ctrl+V: tab stays, line feed goes")
        << "Ctrl+V" << QStringLiteral("ab@cd.ef\t\n") << QStringLiteral("ab@cd.ef\t");
    QTest::newRow("drop: NUL stays")
        << "drop" << QStringLiteral("ab@cd.ef") + QChar(0) << QStringLiteral("ab@cd.ef") + QChar(0);

    // Qt cuts a paste at the field's limit, in UTF-16 units, after the line breaks are gone.
    const QString longest = longestValidAddress();
    QTest::newRow("Ctrl+V: overlong paste is cut at the limit")
        << "Ctrl+V" << longest + QString(10000, u'x') << longest;
    QTest::newRow("Ctrl+V: characters past the limit are dropped")
        << "Ctrl+V" << longest + QString::fromUtf8("+ä\n") << longest;
    // The clip is two units longer than the limit until CR LF is removed. If the cut came first,
    // the last two characters of the address would be lost.
    QTest::newRow("Ctrl+V: line breaks do not count towards the limit")
        << "Ctrl+V" << longest.left(10) + "\r\n" + longest.mid(10) << longest;
    // One unit below the limit. U+1F600 is the pair D83D DE00, so the first half still fits and
    // the second is cut off.
    const QString shorter = longest.mid(1);
    QTest::newRow("Ctrl+V: cut inside a surrogate pair leaves half of it")
        << "Ctrl+V" << shorter + fromUcs4(0x1f600) << shorter + QChar(0xd83d);
}

void TestOneLinePaste::paste()
{
    QFETCH(QString, route);
    QFETCH(QString, clip);
    QFETCH(QString, fieldHolds);

    pasteIntoField(route, clip);
    // The length is compared first because a missing NUL or direction mark is hard to see in the
    // printed strings.
    QCOMPARE(field->text().size(), fieldHolds.size());
    QCOMPARE(field->text(), fieldHolds);
}

void TestOneLinePaste::contextMenuPasteJoinsLines()
{
    // The clipboard is filled before the menu opens, since the menu enables Paste according to
    // what can be pasted at that moment.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab@cd.\r\nef\n"));
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field.get(), &event);
    QMenu *menu = nullptr;
    // The menu may take a moment to appear, so the lookup is repeated until a popup is there; the
    // cast gives null both for no popup and for one that is not a menu.
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())),
                             test_wait::scaledWait());
    const QList<QAction *> actions = menu->actions();
    // The entry is found by its untranslated text. The tab before the shortcut ends the match, so
    // a longer label starting with Paste is not taken.
    const auto entry = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
        return action->text().startsWith(QLatin1String("&Paste\t"));
    });
    QVERIFY(entry != actions.end());
    QVERIFY((*entry)->isEnabled());
    (*entry)->trigger();
    // trigger() runs the action without closing the popup, which would otherwise stay open over
    // the field.
    menu->close();
    QCOMPARE(field->text(), QStringLiteral("ab@cd.ef"));
}

// afterUndo is the text expected after a single Ctrl+Z.
void TestOneLinePaste::undoAfterPaste_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<QString>("afterUndo");

    QTest::newRow("into the empty field") << "Ctrl+V"
                                          << "" << false << ""
                                          << "";
    QTest::newRow("after typed text") << "Ctrl+V"
                                      << "my " << false << ""
                                      << "my ";
    // Replacing the selection and inserting the clip must form one step: a single undo brings the
    // old address back whole.
    QTest::newRow("over the selected address") << "Ctrl+V"
                                               << "old@x.de" << true << ""
                                               << "old@x.de";
    QTest::newRow("typing after the paste is a step of its own") << "Ctrl+V"
                                                                 << "my " << false << "g"
                                                                 << "my ab@cd.ef";
    // The drop lands at the field's centre, so the text typed before has to be short enough to end
    // left of it; the clip then goes in after it.
    QTest::newRow("dropped after typed text") << "drop"
                                              << "my " << false << ""
                                              << "my ";
}

// Ctrl+Z takes back exactly the paste, as in a browser's field.
void TestOneLinePaste::undoAfterPaste()
{
    QFETCH(QString, route);
    QFETCH(QString, typedBefore);
    QFETCH(bool, selectAll);
    QFETCH(QString, typedAfter);
    QFETCH(QString, afterUndo);

    typeInto(field.get(), typedBefore);
    if (selectAll)
        field->selectAll();
    else
        field->end(false);
    pasteIntoField(route, QStringLiteral("ab@cd.ef\n"));
    // A selection is replaced by the clip, so the typed text counts only when nothing is selected.
    const QString pasted = (selectAll ? QString() : typedBefore) + QStringLiteral("ab@cd.ef");
    QCOMPARE(field->text(), pasted);
    typeInto(field.get(), typedAfter);
    QCOMPARE(field->text(), pasted + typedAfter);

    QTest::keyClick(field.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), afterUndo);
    // One redo must restore exactly what the one undo took, including the joined lines.
    QTest::keyClick(field.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), pasted + typedAfter);
}

QTEST_MAIN(TestOneLinePaste)
#include "tst_tonelinepaste.moc"
