// Strange text typed or pasted into the address field: the field holds what Qt lets through,
// and the message and Encode follow the address rules for exactly that text.

#include "tformmain.h"

#include "anchor_builder.h"
#include "resource_strings.h"
#include "resource_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int FieldLimit = 32767;

// A code point above 0xFFFF becomes two UTF-16 units: 0x20461 gives the pair 0xD841, 0xDC61 and a
// size of 2.
QString fromUcs4(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// A valid address of exactly FieldLimit characters.
QString longestValidAddress()
{
    const QString domain = QStringLiteral("@cd.ef");
    // 32761 times 'x' and the 6 characters of the domain make 32767.
    return QString(FieldLimit - domain.size(), u'x') + domain;
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, so no text or result is carried over
    // from the row before.
    void init();
    void cleanup();

    void paste_data();
    void paste();
    void typing_data();
    void typing();
    void pasteWhileResultShowing_data();
    void pasteWhileResultShowing();

private:
    void pasteIntoField(const QString &clip);
    void typeIntoField(const QString &typed);
    void verifyStateFor(const QString &fieldHolds, const QString &message);
    QString shownMessage() const;

    // Deleted in cleanup together with the widgets below, which are its children; their pointers
    // are good again only once init has looked them up.
    TformMain *window = nullptr;
    QLineEdit *edEmail = nullptr;
    QPushButton *btnEncode = nullptr;
    QPlainTextEdit *memoResult = nullptr;
    QWidget *pnlMsg = nullptr;
};

void TestBadInput::init()
{
    window = new TformMain;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    edEmail = window->findChild<QLineEdit *>(QStringLiteral("edEmail"));
    btnEncode = window->findChild<QPushButton *>(QStringLiteral("btnEncode"));
    memoResult = window->findChild<QPlainTextEdit *>(QStringLiteral("memoResult"));
    pnlMsg = window->findChild<QWidget *>(QStringLiteral("pnlMsg"));
    // findChild gives null when the name or type doesn't match, so a renamed widget stops the row
    // here and not at a null pointer later.
    QVERIFY(edEmail && btnEncode && memoResult && pnlMsg);
    edEmail->setFocus();
    // Focus arrives through the event loop, hence the retrying check.
    QTRY_VERIFY(edEmail->hasFocus());
}

void TestBadInput::cleanup()
{
    delete window;
    window = nullptr;
}

QString TestBadInput::shownMessage() const
{
    return pnlMsg->property("caption").toString();
}

void TestBadInput::pasteIntoField(const QString &clip)
{
    QGuiApplication::clipboard()->setText(clip);
    // Makes sure the clipboard hands back the text unchanged, so that a later difference comes
    // from the field. A mismatch leaves only this helper, and the caller still runs its own
    // checks.
    QCOMPARE(QGuiApplication::clipboard()->text(), clip);
    QTest::keyClick(edEmail, Qt::Key_V, Qt::ControlModifier);
}

// One key press per code point; tab and line break as the keys a user presses for them.
void TestBadInput::typeIntoField(const QString &typed)
{
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const bool pair = typed.at(i).isHighSurrogate() && i + 1 < typed.size();
        const QString unit = typed.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (unit == u"\t")
            QTest::keyClick(edEmail, Qt::Key_Tab);
        else if (unit == u"\n")
            QTest::keyClick(edEmail, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, edEmail, Qt::Key_unknown, unit, Qt::NoModifier);
    }
}

void TestBadInput::verifyStateFor(const QString &fieldHolds, const QString &expectedMessage)
{
    // Sizes go first, so a cut or lost character shows as two numbers before texts of up to 32767
    // characters are compared.
    QCOMPARE(edEmail->text().size(), fieldHolds.size());
    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), expectedMessage);
    // Ties the button to the valid message, which holds only while no result is showing. With one
    // showing, a valid address has an empty message, so pasteWhileResultShowing makes its own
    // comparisons.
    QCOMPARE(btnEncode->isEnabled(), expectedMessage == resourceText(quendrel::SAddressValid));
}

void TestBadInput::paste_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<QString>("message");

    const QString bad = resourceText(quendrel::SAddressBadChars);
    const QString valid = resourceText(quendrel::SAddressValid);
    const auto row = [&](const char *name, const QString &clip, const QString &message) {
        QTest::newRow(name) << clip << clip << message;
    };

    // Qt keeps line breaks, tabs and control characters of a paste in the field.
    row("line feed inside", QStringLiteral("ab@cd.ef\ngh"), bad);
    row("trailing line feed of a copied line", QStringLiteral("ab@cd.ef\n"), bad);
    row("CR LF", QStringLiteral("ab@cd.ef\r\n"), bad);
    row("Unicode line separator", QStringLiteral("ab@cd.ef") + QChar(0x2028), bad);
    row("tab", QStringLiteral("ab\t@cd.ef"), bad);
    row("NUL after a valid address", QStringLiteral("ab@cd.ef") + QChar(0), bad);
    // A lone NUL is one character long, so the field isn't empty and the text counts as bad, not
    // missing.
    row("NUL alone", QString(QChar(0)), bad);
    // The literal is split after \x1b because a hex escape runs on over hex digits and would take
    // in the 'a' and 'b'.
    row("escape and delete",
        QStringLiteral("\x1b"
                       "ab@cd.ef\x7f"),
        bad);
    row("umlaut in the local part", QString::fromUtf8("mä@cd.ef"), bad);
    row("umlaut alone", QString::fromUtf8("ä"), bad);
    row("no-break space", QString::fromUtf8("ab@cd.ef\u00a0"), bad);
    row("euro sign", QString::fromUtf8("ab@cd.ef€"), bad);
    // Their low bytes are '@' and '.': a conversion that drops the high byte makes this valid.
    row("letters beyond Latin-1 with low bytes of at-sign and full stop",
        QString::fromUtf8("ab\u0140cd\u012eef"), bad);
    // Its surrogates end in the bytes of 'A' and 'a'.
    row("character beyond the BMP", QStringLiteral("ab@cd.ef") + fromUcs4(0x20461), bad);
    row("right-to-left mark", QString::fromUtf8("\u200fab@cd.ef"), bad);
    row("right-to-left override", QString::fromUtf8("ab@cd\u202e.ef"), bad);

    // Qt cuts a paste at the field's limit, in UTF-16 units.
    const QString longest = longestValidAddress();
    // 42767 units are offered and the last 10000 dropped, so the field still ends in "@cd.ef".
    QTest::newRow("overlong valid paste is cut at the limit")
        << longest + QString(10000, u'x') << longest << valid;
    QTest::newRow("bad characters past the limit are dropped")
        << longest + QString::fromUtf8("+ä\n") << longest << valid;
    const QString shorter = longest.mid(1);
    // After 32766 units there is room for one more, so 0xD83D stays and 0xDE00, the other half of
    // U+1F600, is cut.
    QTest::newRow("cut inside a surrogate pair leaves half of it")
        << shorter + fromUcs4(0x1f600) << shorter + QChar(0xd83d) << bad;
}

void TestBadInput::paste()
{
    QFETCH(QString, clip);
    QFETCH(QString, fieldHolds);
    QFETCH(QString, message);

    pasteIntoField(clip);
    verifyStateFor(fieldHolds, message);
    // Nothing has been encoded yet, and a paste alone must not bring the result up.
    QVERIFY(memoResult->isHidden());
}

void TestBadInput::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<QString>("message");

    const QString bad = resourceText(quendrel::SAddressBadChars);
    const QString valid = resourceText(quendrel::SAddressValid);
    const QString address = QStringLiteral("ab@cd.ef");

    QTest::newRow("umlaut") << QString::fromUtf8("mä@cd.ef") << QString::fromUtf8("mä@cd.ef")
                            << bad;
    QTest::newRow("character beyond the BMP")
        << address + fromUcs4(0x20461) << address + fromUcs4(0x20461) << bad;
    QTest::newRow("right-to-left mark")
        << address + QChar(0x200f) << address + QChar(0x200f) << bad;
    // These keys never put a character into the field.
    QTest::newRow("tab moves on") << address + u'\t' << address << valid;
    // Return on an address that can't be encoded must neither change the text nor show a result,
    // which typing() checks last.
    QTest::newRow("enter on an incomplete address")
        << QStringLiteral("ab@cd\n") << QStringLiteral("ab@cd")
        << resourceText(quendrel::SAddressIncomplete);
    QTest::newRow("control characters and NUL")
        << address + QChar(0x01) + QChar(0x1b) + QChar(0) << address << valid;
}

void TestBadInput::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, fieldHolds);
    QFETCH(QString, message);

    typeIntoField(typed);
    verifyStateFor(fieldHolds, message);
    QVERIFY(memoResult->isHidden());
}

void TestBadInput::pasteWhileResultShowing_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<bool>("resultShown");
    QTest::addColumn<QString>("message");

    const QString longest = longestValidAddress();
    QTest::newRow("overlong valid paste rebuilds the result")
        << longest + QStringLiteral("xyz") << longest << true << QString();
    QTest::newRow("line break hides the result")
        << QStringLiteral("ab@cd.ef\n") << QStringLiteral("ab@cd.ef\n") << false
        << resourceText(quendrel::SAddressBadChars);
}

// The field is selected whole, as a user does before pasting over an address.
void TestBadInput::pasteWhileResultShowing()
{
    QFETCH(QString, clip);
    QFETCH(QString, fieldHolds);
    QFETCH(bool, resultShown);
    QFETCH(QString, message);

    typeIntoField(QStringLiteral("ab@cd.ef"));
    QTest::mouseClick(btnEncode, Qt::LeftButton);
    QVERIFY(memoResult->isVisible());
    const QString before = memoResult->toPlainText();

    // The click may have moved the focus. Without the selection the paste would join the old
    // address instead of replacing it.
    edEmail->setFocus();
    edEmail->selectAll();
    pasteIntoField(clip);

    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(memoResult->isVisible(), resultShown);
    QCOMPARE(btnEncode->isEnabled(), resultShown);
    // Both rows hold only ASCII, so Latin-1 loses nothing. The named array keeps the bytes alive
    // while BuildAnchor reads them through the pointer.
    const QByteArray latin1 = fieldHolds.toLatin1();
    const std::string anchor =
        quendrel::BuildAnchor({latin1.constData(), static_cast<std::size_t>(latin1.size())}, true);
    // A valid paste rebuilds the anchor without another click on the button; a bad one hides the
    // result but leaves the old anchor in it.
    QCOMPARE(memoResult->toPlainText(),
             resultShown ? QString::fromLatin1(anchor.data(), static_cast<qsizetype>(anchor.size()))
                         : before);
}

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
