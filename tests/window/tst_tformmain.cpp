// The form's own behaviour: the check at every keystroke, Encode and the result it shows, the
// option, and what typing and pasting put into the address field.

#include "expected_texts.h"
#include "formfixture.h"
#include "waitscale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// Drives the form as a user would, with keys, clicks and the clipboard, and reads the outcome from
// its widgets. The widgets and helpers such as typeAddress and encodeAddress come from
// FormFixture. QObject has to stay the first base, as moc requires. An address that becomes valid
// enables Encode without showing a result; once a result shows, it follows the address until that
// turns invalid.
class TestFormMain : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstShowState();
    void checkWhileEntering_data();
    void checkWhileEntering();
    void charactersBeyondTheAllowedSet_data();
    void charactersBeyondTheAllowedSet();
    void encode_data();
    void encode();
    void transitionsAfterEncode_data();
    void transitionsAfterEncode();
    void rebuildShowsStartOfResult();
    void resultBoxKeepsItsScrollBar();
    void optionClick_data();
    void optionClick();
    void typingStrangeCharacters_data();
    void typingStrangeCharacters();
    void pasteWhileResultShowing_data();
    void pasteWhileResultShowing();

private:
    void pasteIntoField(const QString &clip);
    // Compares the field, the message and Encode's state together.
    void verifyFieldState(const QString &fieldHolds, const QString &message);
};

// Like many desktop themes, dim the selection of widgets without focus.
void TestFormMain::initTestCase()
{
    QPalette palette = QApplication::palette();
    // The grey is set apart from the active highlight so that the encode test can tell from the
    // pixels which of the two the result box paints with. The palette is set before the first form
    // is created.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(palette);
}

void TestFormMain::init()
{
    // A new form for each test and row, so that no address, option or result is left over from the
    // one before.
    createForm();
    // Being children of the panel, these three are visible only while the panel is.
    QCOMPARE(lblResult->parentWidget(), pnlMsg);
    QCOMPARE(memoResult->parentWidget(), pnlMsg);
    QCOMPARE(btnCopy->parentWidget(), pnlMsg);
}

void TestFormMain::cleanup()
{
    destroyForm();
}

void TestFormMain::firstShowState()
{
    QCOMPARE(form->objectName(), QStringLiteral("formMain"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Quendrel"));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(edEmail->text(), QString());
    QVERIFY(cbAddressInLink->isChecked());
    QVERIFY(!lblResult->isVisible());
    QVERIFY(!memoResult->isVisible());
    QVERIFY(!btnCopy->isVisible());
    QVERIFY(!btnEncode->isEnabled());
    // The empty field of a new form is called incomplete; that the address is missing is said only
    // once one has been typed and deleted.
    QCOMPARE(shownMessage(), shownText(expected_text::AddressIncomplete));
    QCOMPARE(memoResult->toPlainText(), QString());
    // Focus arrives with the window's activation, which the event loop delivers later, so the
    // comparison is repeated until the time is up.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edEmail, test_wait::scaledWait());

    QCOMPARE(lblEmail->text(), QStringLiteral("Email-Adresse"));
    // The ampersand marks the shortcut key: D here and K for Copy, which must differ to work in
    // one window.
    QCOMPARE(btnEncode->text(), QStringLiteral("Ko&dieren"));
    QCOMPARE(lblResult->text(), QStringLiteral("Ergebnis"));
    QCOMPARE(btnCopy->text(), QStringLiteral("&Kopieren"));
    QCOMPARE(cbAddressInLink->text(),
             QStringLiteral("Email-Adresse als Text für den Link benutzen"));
    QCOMPARE(lblEmail->focusPolicy(), Qt::NoFocus);
    QCOMPARE(lblResult->focusPolicy(), Qt::NoFocus);
}

void TestFormMain::checkWhileEntering_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("encodeEnabled");

    QTest::newRow("first character replaces opening message")
        << "+" << shownText(expected_text::AddressBadChars) << false;
    // The field ends as empty as it began, but has been edited, so the message differs from the
    // opening one.
    QTest::newRow("deleting the whole address")
        << "a\b" << shownText(expected_text::AddressMissing) << false;
    QTest::newRow("umlaut typed") << "jö@b.de" << shownText(expected_text::AddressBadChars)
                                  << false;
    // The characters are all allowed here, so the address is incomplete and not wrong.
    QTest::newRow("no full stop after at-sign")
        << "abc@def" << shownText(expected_text::AddressIncomplete) << false;
    QTest::newRow("valid address")
        << "abc@def.gh" << shownText(expected_text::AddressValid) << true;
}

void TestFormMain::checkWhileEntering()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(bool, encodeEnabled);

    typeAddress(keys);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(btnEncode->isEnabled(), encodeEnabled);
    // Even a valid address shows no result before Encode is pressed.
    QVERIFY(!resultShown());
}

void TestFormMain::charactersBeyondTheAllowedSet_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("Latin-1 umlaut") << QStringLiteral("ä@b.de");
    // Unlike the umlaut above, the euro sign has no Latin-1 byte, so a conversion to that set
    // would replace it.
    QTest::newRow("euro sign, beyond Latin-1") << QStringLiteral("a€@b.de");
    QTest::newRow("emoji as surrogate pair") << QStringLiteral("a\U0001F600@b.de");
    // Half a surrogate pair is no character and has no UTF-8 form, yet it must be refused like the
    // others.
    QTest::newRow("lone surrogate")
        << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("@b.de");
    QTest::newRow("tab") << QStringLiteral("a\tb@c.de");
    // Built with QChar(0), as a terminating NUL in a plain literal would cut the address short.
    // What follows it must not be lost to the check either.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b@c.de");
    QTest::newRow("Latin-1 non-breaking space") << QStringLiteral("a\u00A0b@c.de");
    QTest::newRow("NUL alone") << QString(QChar(0));
    QTest::newRow("umlaut alone") << QString::fromUtf8("ä");
    // The literal is in two parts because the letters "ab" are hexadecimal digits and would be
    // read as part of the escape.
    QTest::newRow("escape and delete") << QStringLiteral("\x1b"
                                                         "ab@cd.ef\x7f");
    QTest::newRow("vertical tab and form feed") << QStringLiteral("ab@cd.ef\v\f");
    QTest::newRow("next line, a C1 control") << QStringLiteral("ab@cd.ef") + QChar(0x85);
    // Their low bytes are '@' and '.': a conversion that drops the high byte makes this valid.
    QTest::newRow("letters beyond Latin-1 with low bytes of at-sign and full stop")
        << QString::fromUtf8("ab\u0140cd\u012eef");
    // Its surrogates end in the bytes of 'A' and 'a'.
    QTest::newRow("character beyond the BMP") << QStringLiteral("ab@cd.ef") + fromUcs4(0x20461);
    // Direction marks are invisible in the field, so the message is the user's only sign of them.
    QTest::newRow("right-to-left mark") << QString::fromUtf8("\u200fab@cd.ef");
    QTest::newRow("right-to-left override") << QString::fromUtf8("ab@cd\u202e.ef");
}

// The field's text reaches the check byte for byte; nothing outside the set slips through.
void TestFormMain::charactersBeyondTheAllowedSet()
{
    QFETCH(QString, address);

    // Set directly, since typing would not bring control characters into the field.
    edEmail->setText(address);
    // Makes sure that the field has kept the strange characters; had it dropped them, the check
    // below would judge another address.
    QCOMPARE(edEmail->text(), address);
    QCOMPARE(shownMessage(), shownText(expected_text::AddressBadChars));
    QVERIFY(!btnEncode->isEnabled());
}

void TestFormMain::encode_data()
{
    QTest::addColumn<bool>("addressAsText");
    QTest::newRow("address as link text") << true;
    QTest::newRow("placeholder as link text") << false;
}

void TestFormMain::encode()
{
    QFETCH(bool, addressAsText);
    // The spaces, one inside and one at the end, are allowed and have to reach the link unchanged.
    const QString address = QStringLiteral("a b@c.de ");

    encodeAddress(address, addressAsText);
    const QString expected = expectedAnchor(address, addressAsText);
    QCOMPARE(memoResult->toPlainText(), expected);
    QVERIFY(lblResult->isVisible());
    QVERIFY(btnCopy->isVisible());
    QVERIFY(memoResult->isEnabled());
    // The result takes the place of the message, which is now empty.
    QCOMPARE(shownMessage(), QString());
    QVERIFY(btnCopy->isEnabled());
    // Pressing Encode hands the focus to Copy.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), btnCopy, test_wait::scaledWait());

    const QTextCursor cursor = memoResult->textCursor();
    // With the address as text there is nothing left to fill in, so nothing is selected; the
    // placeholder is selected whole.
    if (addressAsText) {
        QVERIFY(!cursor.hasSelection());
    } else {
        QCOMPARE(cursor.selectedText(), shownText(expected_text::LinkText));
        // The selection has to begin at the first place where the placeholder stands in the
        // anchor.
        QCOMPARE(cursor.selectionStart(), expected.indexOf(shownText(expected_text::LinkText)));
        // The selection stays painted in the highlight colour while Copy has the focus.
        const QColor highlight = memoResult->palette().color(QPalette::Active, QPalette::Highlight);
        // With the palette from initTestCase, a box that painted its selection as inactive would
        // show grey and leave no pixel in this colour.
        const QImage shot = memoResult->grab().toImage();
        int highlighted = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                highlighted += shot.pixelColor(x, y) == highlight;
        QVERIFY2(highlighted > 50, qPrintable(QString::number(highlighted)));
    }
}

void TestFormMain::transitionsAfterEncode_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("result");

    const QString address = QStringLiteral("a@b.cd");
    // The result is already showing, so the new address appears in it without another press of
    // Encode.
    QTest::newRow("keystroke keeping it valid rebuilds at once")
        << "e" << QString() << true << expectedAnchor(QStringLiteral("a@b.cde"), true);
    QTest::newRow("trailing space keeps it valid")
        << " " << QString() << true << expectedAnchor(QStringLiteral("a@b.cd "), true);
    // The hidden box keeps the last valid anchor, as the expected result shows.
    QTest::newRow("keystroke making it invalid hides, text stays")
        << "+" << shownText(expected_text::AddressBadChars) << false
        << expectedAnchor(address, true);
    QTest::newRow("deleting the address")
        << "\b\b\b\b\b\b" << shownText(expected_text::AddressMissing) << false
        << expectedAnchor(QStringLiteral("a@b.c"), true);
    // The '+' hides the result, and deleting it makes the address valid again, but that alone does
    // not bring the result back.
    QTest::newRow("valid again stays hidden until Encode")
        << "+\b" << shownText(expected_text::AddressValid) << false
        << expectedAnchor(address, true);
}

void TestFormMain::transitionsAfterEncode()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, result);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    // Encode has moved the focus to Copy, so the field needs it back before keys are typed.
    edEmail->setFocus();
    typeAddress(keys);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(resultShown(), shown);
    QCOMPARE(lblResult->isVisible(), shown);
    QCOMPARE(btnCopy->isVisible(), shown);
    QCOMPARE(memoResult->toPlainText(), result);
    // In these rows an address is invalid with just these two messages; an empty message goes with
    // a showing result, and there Encode stays enabled.
    QCOMPARE(btnEncode->isEnabled(), message != shownText(expected_text::AddressBadChars) &&
                                         message != shownText(expected_text::AddressMissing));
}

void TestFormMain::rebuildShowsStartOfResult()
{
    // Sixty characters make the anchor too long for the box, and the check of the maximum confirms
    // that there is something to scroll.
    encodeAddress(QString(60, QLatin1Char('x')) + QStringLiteral("@example.org"), true);
    QScrollBar *scrollBar = memoResult->verticalScrollBar();
    QVERIFY(scrollBar->maximum() > 0);
    scrollBar->setValue(scrollBar->maximum());
    // Both the scroll bar and the cursor are moved away from the start; otherwise the zeros below
    // would hold without any rebuild.
    memoResult->moveCursor(QTextCursor::End);

    edEmail->setFocus();
    // The added letter turns the address into one ending in ".orgg", which is still valid, so the
    // result is rebuilt in place.
    typeAddress(QStringLiteral("g"));
    QCOMPARE(scrollBar->value(), 0);
    QCOMPARE(memoResult->textCursor().position(), 0);
}

// The box shows its vertical scroll bar also while the anchor fits, as the stored layout has it.
void TestFormMain::resultBoxKeepsItsScrollBar()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    QScrollBar *scrollBar = memoResult->verticalScrollBar();
    // A maximum of 0 means that the whole anchor fits, the case in which a bar shown as needed
    // would be hidden.
    QCOMPARE(scrollBar->maximum(), 0);
    QVERIFY(scrollBar->isVisible());
    // The viewport has to be narrower by more than the bar, because the frame takes its share as
    // well.
    QVERIFY(memoResult->viewport()->width() < memoResult->width() - scrollBar->width());
}

void TestFormMain::optionClick_data()
{
    QTest::addColumn<bool>("encodeFirst");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("selected");

    const QString address = QStringLiteral("x@y.zz");
    // Clicking the option puts the placeholder in place of the address at once and selects it, as
    // Encode does.
    QTest::newRow("result showing: rebuilt with placeholder selected")
        << true << QString() << expectedAnchor(address, false)
        << shownText(expected_text::LinkText);
    // Without a result the click changes neither the message nor the empty box.
    QTest::newRow("result hidden: only the same message")
        << false << shownText(expected_text::AddressValid) << QString() << QString();
}

void TestFormMain::optionClick()
{
    QFETCH(bool, encodeFirst);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(QString, selected);

    typeAddress(QStringLiteral("x@y.zz"));
    if (encodeFirst)
        QTest::mouseClick(btnEncode, Qt::LeftButton);
    // The option starts checked, so the first click clears it and the second, below, sets it
    // again.
    QTest::mouseClick(cbAddressInLink, Qt::LeftButton);
    QVERIFY(!cbAddressInLink->isChecked());
    QCOMPARE(shownMessage(), message);
    QCOMPARE(resultShown(), encodeFirst);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(memoResult->textCursor().selectedText(), selected);

    QTest::mouseClick(cbAddressInLink, Qt::LeftButton);
    // The way back rebuilds the anchor with the address as text, or leaves the box empty if Encode
    // was never pressed.
    QCOMPARE(memoResult->toPlainText(),
             encodeFirst ? expectedAnchor(QStringLiteral("x@y.zz"), true) : QString());
}

void TestFormMain::typingStrangeCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<QString>("message");

    const QString bad = shownText(expected_text::AddressBadChars);
    const QString valid = shownText(expected_text::AddressValid);
    const QString address = QStringLiteral("ab@cd.ef");

    QTest::newRow("umlaut") << QString::fromUtf8("mä@cd.ef") << QString::fromUtf8("mä@cd.ef")
                            << bad;
    // The character takes two UTF-16 units, D841 and DC61, so the field must hold 8 + 2 = 10 of
    // them; losing either half would show in the size.
    QTest::newRow("character beyond the BMP")
        << address + fromUcs4(0x20461) << address + fromUcs4(0x20461) << bad;
    QTest::newRow("right-to-left mark")
        << address + QChar(0x200f) << address + QChar(0x200f) << bad;
    // These keys never put a character into the field.
    QTest::newRow("tab moves on") << address + u'\t' << address << valid;
    // Enter leaves neither a line break in the field nor a result, since the address is
    // incomplete.
    QTest::newRow("enter on an incomplete address")
        << QStringLiteral("ab@cd\n") << QStringLiteral("ab@cd")
        << shownText(expected_text::AddressIncomplete);
    // Unlike in the tests that set the text directly, these characters are lost on the way in, so
    // the address stays valid.
    QTest::newRow("control characters and NUL")
        << address + QChar(0x01) + QChar(0x1b) + QChar(0) << address << valid;
}

void TestFormMain::typingStrangeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, fieldHolds);
    QFETCH(QString, message);

    typeAddress(typed);
    verifyFieldState(fieldHolds, message);
    // Checked apart from the message, because a valid address must not bring up the result either.
    QVERIFY(memoResult->isHidden());
}

void TestFormMain::pasteWhileResultShowing_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<bool>("resultShown");
    QTest::addColumn<QString>("message");

    // The field cuts the paste to its length limit: the three extra characters are lost and the
    // longest valid address remains, so the result is rebuilt for that.
    const QString longest = longestValidAddress();
    QTest::newRow("overlong valid paste rebuilds the result")
        << longest + QStringLiteral("xyz") << longest << true << QString();
    // The line break at the end is dropped and not kept as a character, which would make the
    // address invalid.
    QTest::newRow("copied line rebuilds the result without its line break")
        << QStringLiteral("ab@cd.gh\r\n") << QStringLiteral("ab@cd.gh") << true << QString();
    // A pasted tab does enter the field, unlike a typed one, which moves the focus.
    QTest::newRow("tab hides the result")
        << QStringLiteral("ab@cd.ef\t") << QStringLiteral("ab@cd.ef\t") << false
        << shownText(expected_text::AddressBadChars);
}

// The field is selected whole, as a user does before pasting over an address.
void TestFormMain::pasteWhileResultShowing()
{
    QFETCH(QString, clip);
    QFETCH(QString, fieldHolds);
    // This variable hides the fixture's resultShown(), so the box is asked directly below.
    QFETCH(bool, resultShown);
    QFETCH(QString, message);

    encodeAddress(QStringLiteral("ab@cd.ef"), true);
    // Kept for the row that ends invalid, where the hidden box must still hold the anchor of the
    // old address.
    const QString before = memoResult->toPlainText();

    edEmail->setFocus();
    // The paste replaces the selection; without it the clip would be added to the old address.
    edEmail->selectAll();
    pasteIntoField(clip);

    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(memoResult->isVisible(), resultShown);
    QCOMPARE(btnEncode->isEnabled(), resultShown);
    QCOMPARE(memoResult->toPlainText(), resultShown ? expectedAnchor(fieldHolds, true) : before);
}

// A QCOMPARE that fails here returns from this helper alone: the test is marked as failed, but its
// caller goes on.
void TestFormMain::pasteIntoField(const QString &clip)
{
    QGuiApplication::clipboard()->setText(clip);
    // Confirms that the clipboard gives back the clip unchanged, so that a difference in the field
    // is the field's doing.
    QCOMPARE(QGuiApplication::clipboard()->text(), clip);
    QTest::keyClick(edEmail, Qt::Key_V, Qt::ControlModifier);
}

void TestFormMain::verifyFieldState(const QString &fieldHolds, const QString &message)
{
    // The sizes are compared first because a direction mark or a lost NUL may not be visible in
    // the printed strings.
    QCOMPARE(edEmail->text().size(), fieldHolds.size());
    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), message);
    // Holds while no result shows; with one showing, the message is empty although Encode is
    // enabled.
    QCOMPARE(btnEncode->isEnabled(), message == shownText(expected_text::AddressValid));
}

// Supplies the QApplication that the widgets, the palette and the clipboard need.
QTEST_MAIN(TestFormMain)
#include "tst_tformmain.moc"
