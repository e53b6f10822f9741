// Kopieren: the whole box, edits included, as plain text only, and only while there is text.

#include "expected_texts.h"
#include "formfixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Drives the Copy button with simulated clicks and keys and compares the clipboard, the selection
// and the enabled state with what the result box holds. Qt Test calls init and cleanup around each
// test function and each data row, so the form is set up anew for every case. The clipboard
// outlives the form, so the tests that read it clear it just before the click and cannot pass on
// an earlier copy.
class TestFormCopy : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyTakesWholeEditedText();
    void copyEnabledExactlyWhenResultNotEmpty();
    void copyGivesExactPlainText_data();
    void copyGivesExactPlainText();
};

void TestFormCopy::init()
{
    createForm();
}

void TestFormCopy::cleanup()
{
    destroyForm();
}

void TestFormCopy::copyTakesWholeEditedText()
{
    encodeAddress(QStringLiteral("k@l.mn"), false);
    // No cursor is placed first: encoding with false leaves the placeholder link text selected, so
    // typing replaces it.
    QTest::keyClicks(memoResult, QStringLiteral("Schreib mir"));
    QCOMPARE(memoResult->toPlainText(),
             expectedAnchor(QStringLiteral("k@l.mn"), false)
                 .replace(shownText(expected_text::LinkText), QStringLiteral("Schreib mir")));
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(btnCopy, Qt::LeftButton);
    const QString whole = memoResult->toPlainText();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasText());
    QCOMPARE(mime->text(), whole);
    QCOMPARE(memoResult->textCursor().selectionStart(), 0);
    QCOMPARE(memoResult->textCursor().selectionEnd(), whole.size());
}

void TestFormCopy::copyEnabledExactlyWhenResultNotEmpty()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    QVERIFY(btnCopy->isEnabled());
    memoResult->setFocus();
    memoResult->selectAll();
    QTest::keyClick(memoResult, Qt::Key_Delete);
    QCOMPARE(memoResult->toPlainText(), QString());
    QVERIFY(!btnCopy->isEnabled());
    QTest::keyClicks(memoResult, QStringLiteral("x"));
    QVERIFY(btnCopy->isEnabled());
    QTest::keyClick(memoResult, Qt::Key_Backspace);
    QVERIFY(!btnCopy->isEnabled());

    edEmail->setFocus();
    typeAddress(QStringLiteral("e"));
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cde"), true));
    QVERIFY(btnCopy->isEnabled());
}

void TestFormCopy::copyGivesExactPlainText_data()
{
    addExactCopyRows();
}

// Copy puts only plain text on the clipboard, byte for byte what the box holds, and leaves it
// selected.
void TestFormCopy::copyGivesExactPlainText()
{
    QFETCH(QString, typed);
    QFETCH(QString, copiedTail);

    encodeAddress(QStringLiteral("k@l.mn"), true);
    memoResult->setFocus();
    // Drops a selection too, so the typed text follows the anchor instead of replacing part of it.
    memoResult->moveCursor(QTextCursor::End);
    typeInto(memoResult, typed);
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(btnCopy, Qt::LeftButton);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    // An exact list, so an added text/html, for example, fails.
    QCOMPARE(mime->formats(), QStringList{QStringLiteral("text/plain")});
    const QString expected = expectedAnchor(QStringLiteral("k@l.mn"), true) + copiedTail;
    QCOMPARE(mime->data(QStringLiteral("text/plain")), expected.toUtf8());
    const QTextCursor cursor = memoResult->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    // characterCount includes the closing paragraph separator: for a text ab it is 3, while the
    // last cursor position is 2.
    QCOMPARE(cursor.selectionEnd(), memoResult->document()->characterCount() - 1);
}

QTEST_MAIN(TestFormCopy)
#include "tst_formcopy.moc"
