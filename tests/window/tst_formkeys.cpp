// The form from the keyboard: Enter and the access keys, the default button, Tab, Undo in the
// result box, and Alt chords that must type nothing.

#include "formfixture.h"
#include "waitscale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Sends keys to the form's controls and checks which button they press, what the fields then hold
// and where the focus goes. A test brings the form into a known state through the fixture's
// helpers, sends the key and compares texts, states or click counts. Focus changes and access-key
// clicks may finish only after the call that starts them, so they are polled with a timeout from
// scaledWait. init and cleanup run around each test function and each data row, so the form is set
// up anew, while the clipboard is shared and has to be cleared by the tests that compare it.
class TestFormKeys : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void encodeIsTheDefaultButton();
    void enterAndAccessKeys_data();
    void enterAndAccessKeys();
    void enterInResultBoxAddsLineBreak();
    void buttonsPressedByEnterAndSpace_data();
    void buttonsPressedByEnterAndSpace();
    void undoInResultBoxKeepsToUserEdits();
    void tabOrder();
    void altChordsTypeNothing_data();
    void altChordsTypeNothing();
    void accessKeysFromTheFields_data();
    void accessKeysFromTheFields();
};

void TestFormKeys::init()
{
    createForm();
}

void TestFormKeys::cleanup()
{
    destroyForm();
}

// Encode is drawn as the window's default button, with the outline the style gives one.
void TestFormKeys::encodeIsTheDefaultButton()
{
    // The address is valid so that Encode is enabled in both pictures.
    typeAddress(QStringLiteral("a@b.cd"));
    QVERIFY(btnEncode->isDefault());
    QVERIFY(!btnCopy->isDefault());
    // isDefault only tells the flag. Two pictures of the same button, alike in all but that flag,
    // show whether the style draws anything for it.
    const QImage asDefault = btnEncode->grab().toImage();
    btnEncode->setDefault(false);
    const QImage plain = btnEncode->grab().toImage();
    btnEncode->setDefault(true);
    QVERIFY2(asDefault != plain, "the default outline is not drawn");
}

void TestFormKeys::enterAndAccessKeys_data()
{
    // Key and modifiers travel as int and are cast back when the key is sent. The rows need the
    // explicit int(...) because a value's type must match its column; string literals are stored
    // as QString.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("encodes");

    const QString valid = QStringLiteral("a@b.cd");
    const QString invalid = QStringLiteral("a@b");
    QTest::newRow("Return in address field")
        << valid << "edEmail" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // Enter on the keypad carries KeypadModifier, so that modifier must not stop it, while Shift
    // and Ctrl in the next two rows must.
    QTest::newRow("keypad Enter in address field")
        << valid << "edEmail" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Shift+Return in address field")
        << valid << "edEmail" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Return on check box")
        << valid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Return in address field, Encode disabled")
        << invalid << "edEmail" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Return on check box")
        << valid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Return on check box, Encode disabled")
        << invalid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+D") << valid << "edEmail" << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+D, Encode disabled")
        << invalid << "edEmail" << int(Qt::Key_D) << int(Qt::AltModifier) << false;
    QTest::newRow("Escape") << valid << "edEmail" << int(Qt::Key_Escape) << int(Qt::NoModifier)
                            << false;
}

void TestFormKeys::enterAndAccessKeys()
{
    QFETCH(QString, address);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, encodes);

    typeAddress(address);
    // Read after typing but before the key, so it includes whatever message the address itself
    // brought up.
    const QString message = shownMessage();
    auto *target = control(focus);
    target->setFocus();
    // The key goes to whichever widget has the focus, so sending it before the focus has arrived
    // would test the wrong control.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    QSignalSpy clicked(btnEncode, &QPushButton::clicked);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (encodes) {
        // An access key's click comes with the delayed release, so the count may still be 0 when
        // keyClick returns.
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, test_wait::scaledWait());
        QVERIFY(resultShown());
        QCOMPARE(memoResult->toPlainText(), expectedAnchor(address, true));
    } else {
        // An access key would press the button at once and release it later.
        QVERIFY(!btnEncode->isDown());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!resultShown());
        QCOMPARE(shownMessage(), message);
    }
    // Matters most for the Escape row: Escape must not close the window, as it does a QDialog by
    // default.
    QVERIFY(form->isVisible());
}

void TestFormKeys::enterInResultBoxAddsLineBreak()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    QSignalSpy clicked(btnEncode, &QPushButton::clicked);
    QTest::keyClick(memoResult, Qt::Key_Return);
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cd"), true) + "\n");
    QCOMPARE(clicked.count(), 0);
    QVERIFY(btnCopy->isEnabled());
}

void TestFormKeys::buttonsPressedByEnterAndSpace_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Return on Copy") << "btnCopy" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space on Copy") << "btnCopy" << int(Qt::Key_Space) << int(Qt::NoModifier);
    // Alt+K is sent while Copy itself has the focus; accessKeysFromTheFields sends it from the
    // address field and the result box.
    QTest::newRow("Alt+K") << "btnCopy" << int(Qt::Key_K) << int(Qt::AltModifier);
    QTest::newRow("Return on Encode") << "btnEncode" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space on Encode") << "btnEncode" << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// With the result edited by hand, Copy takes the edit and Encode overwrites it.
void TestFormKeys::buttonsPressedByEnterAndSpace()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    // The edit tells the outcomes apart: without it, an Encode that did nothing and one that
    // rebuilt the box would leave the same text.
    QTest::keyClicks(memoResult, QStringLiteral(" edited"));
    const QString edited = memoResult->toPlainText();
    // Lets the Encode rows check that nothing was copied, and keeps the Copy rows from passing on
    // an earlier row's text.
    QGuiApplication::clipboard()->clear();
    auto *target = qobject_cast<QPushButton *>(control(button));
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (target == btnCopy) {
        // Polled because Alt+K clicks only on the later release. The Encode rows use just Return
        // and Space and are compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), edited,
                                  test_wait::scaledWait());
        QCOMPARE(memoResult->toPlainText(), edited);
    } else {
        QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cd"), true));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
}

// Undo takes back what the user typed into the box, never a rebuild: the result for an earlier
// address must not come back.
void TestFormKeys::undoInResultBoxKeepsToUserEdits()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    // The result is showing, so one more letter in the address rebuilds it without a press of
    // Encode.
    QTest::keyClick(edEmail, Qt::Key_E);
    const QString rebuilt = expectedAnchor(QStringLiteral("a@b.cde"), true);
    QCOMPARE(memoResult->toPlainText(), rebuilt);

    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    QTest::keyClicks(memoResult, QStringLiteral("x"));
    QCOMPARE(memoResult->toPlainText(), rebuilt + "x");
    QTest::keyClick(memoResult, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoResult->toPlainText(), rebuilt);
    QTest::keyClick(memoResult, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoResult->toPlainText(), rebuilt);
    QVERIFY(!memoResult->document()->isUndoAvailable());
}

void TestFormKeys::tabOrder()
{
    // Tab skips hidden and disabled widgets, so the result must be showing for the box and Copy to
    // take part.
    encodeAddress(QStringLiteral("a@b.cd"), true);
    edEmail->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edEmail, test_wait::scaledWait());
    // The ring starts and ends at edEmail: five Tabs, each sent to the widget the one before it
    // reached.
    for (const char *next : {"btnEncode", "memoResult", "btnCopy", "cbAddressInLink", "edEmail"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    // The result box takes Tab as a move, not as text.
    QVERIFY(!memoResult->toPlainText().contains('\t'));
}

void TestFormKeys::altChordsTypeNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // The character the key event carries, given apart from the key so that rows with Shift can
    // send a capital.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");

    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    const QString incomplete = QStringLiteral("info@example.");
    const QString valid = QStringLiteral("info@example.org");
    // "typed": result hidden; "encoded": result showing; "emptied": result box emptied by hand.
    QTest::newRow("Alt+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "d" << alt;
    QTest::newRow("Alt+Shift+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "D" << altShift;
    QTest::newRow("Meta+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "d" << int(Qt::MetaModifier);
    QTest::newRow("Alt+K, Copy hidden")
        << "typed" << valid << "edEmail" << int(Qt::Key_K) << "k" << alt;
    QTest::newRow("Alt+Shift+K, Copy hidden")
        << "typed" << valid << "edEmail" << int(Qt::Key_K) << "K" << altShift;
    QTest::newRow("Alt+F, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_F) << "f" << alt;
    QTest::newRow("Alt+Shift+F, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_F) << "F" << altShift;
    QTest::newRow("Alt+2, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_2) << "2" << alt;
    QTest::newRow("Alt+K in the emptied result box, Copy disabled")
        << "emptied" << valid << "memoResult" << int(Qt::Key_K) << "k" << alt;
    QTest::newRow("Alt+Shift+K in the emptied result box, Copy disabled")
        << "emptied" << valid << "memoResult" << int(Qt::Key_K) << "K" << altShift;
    QTest::newRow("Alt+F in the result box, no access key")
        << "encoded" << valid << "memoResult" << int(Qt::Key_F) << "f" << alt;
    QTest::newRow("Alt+Shift+F in the result box, no access key")
        << "encoded" << valid << "memoResult" << int(Qt::Key_F) << "F" << altShift;
}

// An Alt chord that no enabled control takes changes nothing at all.
void TestFormKeys::altChordsTypeNothing()
{
    QFETCH(QString, state);
    QFETCH(QString, address);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);

    typeAddress(address);
    // Each state builds on the one before: typed stops at the address, encoded also clicks Encode,
    // emptied then deletes the result as well.
    if (state != QLatin1String("typed"))
        QTest::mouseClick(btnEncode, Qt::LeftButton);
    if (state == QLatin1String("emptied")) {
        memoResult->setFocus();
        memoResult->selectAll();
        QTest::keyClick(memoResult, Qt::Key_Delete);
        QVERIFY(!btnCopy->isEnabled());
    }
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    // The baseline is taken after the setup and the focus change, so that a difference found below
    // points to the chord.
    const QString field = edEmail->text();
    const QString result = memoResult->toPlainText();
    const QString message = shownMessage();
    const bool encodeEnabled = btnEncode->isEnabled();
    const bool copyEnabled = btnCopy->isEnabled();
    const bool shown = resultShown();
    QSignalSpy encodeClicked(btnEncode, &QPushButton::clicked);
    QSignalSpy copyClicked(btnCopy, &QPushButton::clicked);

    // sendKeyEvent takes the text as an argument, which keyClick does not for a key: a field that
    // ignored the modifiers would insert this d or D.
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edEmail->text(), field);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(btnEncode->isEnabled(), encodeEnabled);
    QCOMPARE(btnCopy->isEnabled(), copyEnabled);
    QCOMPARE(resultShown(), shown);
    QCOMPARE(encodeClicked.count(), 0);
    QCOMPARE(copyClicked.count(), 0);
}

void TestFormKeys::accessKeysFromTheFields_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");

    // Both fields with both buttons, since a text field that has the focus could take the letter
    // as typing before the button gets it.
    QTest::newRow("Alt+D in the address field") << "edEmail" << int(Qt::Key_D) << "btnEncode";
    QTest::newRow("Alt+K in the address field") << "edEmail" << int(Qt::Key_K) << "btnCopy";
    QTest::newRow("Alt+D in the result box") << "memoResult" << int(Qt::Key_D) << "btnEncode";
    QTest::newRow("Alt+K in the result box") << "memoResult" << int(Qt::Key_K) << "btnCopy";
}

// With the result showing both buttons are enabled: their access keys press them.
void TestFormKeys::accessKeysFromTheFields()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, button);

    const QString address = QStringLiteral("info@example.org");
    encodeAddress(address, true);
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    auto *pressed = form->findChild<QPushButton *>(button);
    QSignalSpy clicked(pressed, &QPushButton::clicked);
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, test_wait::scaledWait());
    QCOMPARE(edEmail->text(), address);
    // Encode rebuilds the same anchor and Copy changes nothing, so one expected text serves all
    // four rows.
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(address, true));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             pressed == btnCopy ? expectedAnchor(address, true) : QString());
}

// Defines main with a QApplication. The .moc include below is needed because the Q_OBJECT class is
// declared in a .cpp file; without it the meta-object code is missing and linking fails.
QTEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
