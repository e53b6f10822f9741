/*
 * Fills a memo with an anchor, types each row's text after it through key events, and compares
 * what the copy keys leave on the clipboard with the anchor plus that row's expected tail. The
 * clipboard is emptied between typing and copying, so contents from before cannot satisfy the
 * checks.
 */
#include "formfixture.h"
#include "tplaintextmemo.h"
#include "waitscale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

class TestPlainTextMemo : public QObject
{
    Q_OBJECT

private slots:
    void copyGivesExactPlainText_data();
    void copyGivesExactPlainText();
};

void TestPlainTextMemo::copyGivesExactPlainText_data()
{
    addExactCopyRows();
}

// Ctrl+A and Ctrl+C put only plain text on the clipboard, byte for byte what the edit holds.
void TestPlainTextMemo::copyGivesExactPlainText()
{
    QFETCH(QString, typed);
    QFETCH(QString, copiedTail);

    TPlainTextMemo memo;
    const QString anchor = expectedAnchor(QStringLiteral("k@l.mn"), true);
    memo.setPlainText(anchor);
    memo.show();
    memo.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&memo, test_wait::scaledWait()));
    // setPlainText leaves the cursor at the start; without this move the typed text would land
    // before the anchor.
    memo.moveCursor(QTextCursor::End);
    typeInto(&memo, typed);
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    // Compares the whole list, so an additional format such as text/html fails too.
    QCOMPARE(mime->formats(), QStringList{QStringLiteral("text/plain")});
    QCOMPARE(mime->data(QStringLiteral("text/plain")), (anchor + copiedTail).toUtf8());
    QCOMPARE(memo.selectedPlainText(), anchor + copiedTail);
}

QTEST_MAIN(TestPlainTextMemo)
#include "tst_tplaintextmemo.moc"
