/*
 * Compares two memos of the same text and size, one answered by Qt's own accessible interface and
 * one by the interface from the factory. Places, characters and rows must agree at each offset,
 * apart from where the memos stand on the screen. The one intended difference is tested
 * afterwards: asked at the caret, the line holds all rows the selection touches. The memos are
 * shared by the tests, and the comparison runs first, before a selection is set in the second
 * memo.
 */
#include "taccessiblefactory.h"
#include "tplaintextmemo.h"

#include <QAccessible>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <utility>

class TestAccessiblePlainTextMemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void placesAndRowsAsQtTellsThem();
    void caretRowHoldsTheWholeSelection_data();
    void caretRowHoldsTheWholeSelection();

private:
    static std::unique_ptr<TPlainTextMemo> wrappedMemo(const QPoint &place);
    static QString row(const TPlainTextMemo &memo, int index, int *start);

    // The memos own the widgets; the two text pointers below are borrowed and hold only while
    // their memo lives.
    std::unique_ptr<TPlainTextMemo> qtMemo;
    std::unique_ptr<TPlainTextMemo> ownMemo;
    QAccessibleTextInterface *qtText = nullptr;
    QAccessibleTextInterface *ownText = nullptr;
};

// Three rows of a text without break opportunities, as the anchor is.
std::unique_ptr<TPlainTextMemo> TestAccessiblePlainTextMemo::wrappedMemo(const QPoint &place)
{
    auto memo = std::make_unique<TPlainTextMemo>();
    memo->setWordWrapMode(QTextOption::WrapAnywhere);
    // A scroll bar that is always there keeps the text width equal in both memos, so their rows
    // break at the same offsets.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(QRect(place, QSize(160, 90)));
    memo->setPlainText(QStringLiteral("<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;"
                                      "k\">LINK-TEXT</A>"));
    memo->show();
    return memo;
}

QString TestAccessiblePlainTextMemo::row(const TPlainTextMemo &memo, int index, int *start)
{
    // The text is a single block starting at position 0, so the line's start within the block is
    // also an offset into the whole text.
    const QTextLine line = memo.document()->firstBlock().layout()->lineAt(index);
    *start = line.textStart();
    return memo.toPlainText().mid(line.textStart(), line.textLength());
}

// Qt's own interface is taken for one memo before the factory is installed, ours for the other.
void TestAccessiblePlainTextMemo::initTestCase()
{
    qtMemo = wrappedMemo(QPoint(10, 10));
    // Qt creates an interface at the first query and keeps it for the widget, so this memo stays
    // with Qt's own even after the factory is installed.
    qtText = QAccessible::queryAccessibleInterface(qtMemo.get())->textInterface();
    TAccessibleFactory::install();
    ownMemo = wrappedMemo(QPoint(300, 40));
    ownText = QAccessible::queryAccessibleInterface(ownMemo.get())->textInterface();
    QVERIFY(QTest::qWaitForWindowExposed(qtMemo.get()));
    QVERIFY(QTest::qWaitForWindowExposed(ownMemo.get()));
    QVERIFY(qtText && ownText && qtText != ownText);
    // The selection test works around the start of the row with index 2, which needs three rows.
    QVERIFY2(qtMemo->document()->firstBlock().layout()->lineCount() >= 3,
             "the text must wrap for the test to mean anything");
}

void TestAccessiblePlainTextMemo::placesAndRowsAsQtTellsThem()
{
    // Measured from the shown windows, not taken from the requested distance of 290 and 30, as a
    // window manager may place them elsewhere.
    const QPoint shift = ownMemo->mapToGlobal(QPoint()) - qtMemo->mapToGlobal(QPoint());
    // Runs one past the last character, where a caret can stand too; there both must agree on
    // whether a rectangle exists.
    for (int offset = 0; offset <= qtText->characterCount(); ++offset) {
        const QByteArray where = "at offset " + QByteArray::number(offset);
        const QRect expected = qtText->characterRect(offset);
        const QRect own = ownText->characterRect(offset);
        QVERIFY2(own.isNull() == expected.isNull(), where);
        if (!expected.isNull()) {
            QCOMPARE(own.translated(-shift), expected);
            QCOMPARE(ownText->offsetAtPoint(own.center()),
                     qtText->offsetAtPoint(expected.center()));
        }
        int qtStart = 0, qtEnd = 0, ownStart = 0, ownEnd = 0;
        for (auto boundary : {QAccessible::CharBoundary, QAccessible::LineBoundary}) {
            QCOMPARE(ownText->textBeforeOffset(offset, boundary, &ownStart, &ownEnd),
                     qtText->textBeforeOffset(offset, boundary, &qtStart, &qtEnd));
            QCOMPARE(ownText->textAfterOffset(offset, boundary, &ownStart, &ownEnd),
                     qtText->textAfterOffset(offset, boundary, &qtStart, &qtEnd));
            QCOMPARE(ownText->textAtOffset(offset, boundary, &ownStart, &ownEnd),
                     qtText->textAtOffset(offset, boundary, &qtStart, &qtEnd));
            // Each call writes over the range of the one before, so the ranges compared here are
            // those of textAtOffset.
            QCOMPARE(std::pair(ownStart, ownEnd), std::pair(qtStart, qtEnd));
        }
    }
}

// The selection given from the second row's end, characters before and after it; negative
// lengths select backwards, leaving the text cursor at the selection's start.
void TestAccessiblePlainTextMemo::caretRowHoldsTheWholeSelection_data()
{
    // Rows count from 0, and both numbers are measured from the start of row 2. With 3 and 1 the
    // selection runs from three characters before that start to one after it; with -1 and 2 it
    // lies entirely in row 2, from one to two characters in.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");

    QTest::newRow("across the break, caret after it") << 3 << 1 << false << 1 << 2;
    QTest::newRow("across the break, caret before it") << 3 << 1 << true << 1 << 2;
    // The caret offset is the first of row 2, but no character of that row is selected, so the
    // line told is row 1 alone.
    QTest::newRow("to the row's end, caret on the next row") << 3 << 0 << false << 1 << 1;
    QTest::newRow("within the row") << 3 << -1 << false << 1 << 1;
    QTest::newRow("into the third row only") << -1 << 2 << false << 2 << 2;
}

void TestAccessiblePlainTextMemo::caretRowHoldsTheWholeSelection()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, backwards);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);

    int firstStart = 0, lastStart = 0, breakAt = 0;
    // Called for the start offset only; the row's text is not needed.
    row(*ownMemo, firstRow, &firstStart);
    const QString last = row(*ownMemo, lastRow, &lastStart);
    row(*ownMemo, 2, &breakAt);
    QTextCursor cursor = ownMemo->textCursor();
    // The first call sets anchor and caret together, the second moves the caret alone. Backwards
    // with 3 and 1, the anchor is one after the break and the caret three before it.
    cursor.setPosition(backwards ? breakAt + after : breakAt - before);
    cursor.setPosition(backwards ? breakAt - before : breakAt + after, QTextCursor::KeepAnchor);
    ownMemo->setTextCursor(cursor);

    int start = 0, end = 0;
    const QString line =
        ownText->textAtOffset(cursor.position(), QAccessible::LineBoundary, &start, &end);
    QVERIFY2(line.contains(cursor.selectedText()), qPrintable(line));
    QCOMPARE(start, firstStart);
    // The end is exclusive, so it is the last row's start plus its length.
    QCOMPARE(end, lastStart + last.size());
    QCOMPARE(line, ownMemo->toPlainText().mid(firstStart, end - start));

    // Elsewhere, as the review reads the box, every row stays a row of its own.
    const int elsewhere = cursor.position() == breakAt ? breakAt + 1 : breakAt;
    // Only the caret's exact offset gets the joined rows. With the caret one past the break, the
    // break itself is asked: it is selected and on the caret's row, yet the answer must be the
    // single row Qt gives.
    QCOMPARE(ownText->textAtOffset(elsewhere, QAccessible::LineBoundary, &start, &end),
             qtText->textAtOffset(elsewhere, QAccessible::LineBoundary, &start, &end));
}

QTEST_MAIN(TestAccessiblePlainTextMemo)
#include "tst_taccessibleplaintextmemo.moc"
