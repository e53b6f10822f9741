/*
 * Checks what a screen reader is told about a QLineEdit once the accessible factory is installed:
 * text runs, character rectangles, edits and password masking. The factory goes in once, before
 * the first field exists. Each test then gets a fresh field of fixed size, already exposed, and
 * asks Qt for its interface. The answers are compared with the widget's own text and geometry, and
 * edits made through the interface are read back from the widget.
 */
#include "taccessiblefactory.h"
#include "waitscale.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include <memory>

class TestAccessibleLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wholeTextIsOneRun_data();
    void wholeTextIsOneRun();
    void charactersSitWhereDrawn_data();
    void charactersSitWhereDrawn();
    void editsRespectReadOnly();
    void passwordStaysMasked();

private:
    QAccessibleTextInterface *text() const;

    std::unique_ptr<QLineEdit> edit;
};

void TestAccessibleLineEdit::initTestCase()
{
    TAccessibleFactory::install();
}

void TestAccessibleLineEdit::init()
{
    edit = std::make_unique<QLineEdit>();
    // The width matters to the "scrolled" row: its 40 characters would have just 3 pixels each in
    // 120, so the text has to scroll.
    edit->resize(120, 21);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit.get(), test_wait::scaledWait()));
}

void TestAccessibleLineEdit::cleanup()
{
    edit.reset();
}

// Null if the field has no interface or the interface has no text part, so callers check it first.
// Qt keeps ownership of the result.
QAccessibleTextInterface *TestAccessibleLineEdit::text() const
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit.get());
    return iface ? iface->textInterface() : nullptr;
}

// Orca joins the runs it is given up to the last one's end: every offset, the last one too,
// must lie in a run that reaches the end of the text.
void TestAccessibleLineEdit::wholeTextIsOneRun_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("address") << QStringLiteral("kim@mail.de");
    QTest::newRow("one letter") << QStringLiteral("k");
    // The emoji takes two UTF-16 units, so the size is 4 + 2 + 3 = 9 and the loop also asks at
    // offset 5, in the middle of the pair.
    QTest::newRow("beyond the BMP") << QStringLiteral("kim@\U0001F600.de");
}

void TestAccessibleLineEdit::wholeTextIsOneRun()
{
    QFETCH(QString, content);
    edit->setText(content);
    edit->selectAll();
    QAccessibleTextInterface *iface = text();
    QVERIFY(iface);
    QCOMPARE(iface->characterCount(), content.size());
    for (int offset = 0; offset < content.size(); ++offset) {
        // Starts at -1, which is no valid offset, so a call that leaves the range unset fails the
        // comparison.
        int start = -1;
        int end = -1;
        QCOMPARE(iface->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, content.size());
    }
    int start = -1;
    int end = -1;
    iface->selection(0, &start, &end);
    QCOMPARE(iface->text(start, end), content);
}

// Character by character across the field, also once the text is scrolled to its end.
void TestAccessibleLineEdit::charactersSitWhereDrawn_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("fits") << QStringLiteral("kim@mail.de");
    QTest::newRow("scrolled") << QStringLiteral("a.very.long.name.indeed@mail.example.org");
}

void TestAccessibleLineEdit::charactersSitWhereDrawn()
{
    QFETCH(QString, content);
    edit->setText(content);
    // Moves the cursor to the end without selecting.
    edit->end(false);
    // The field scrolls to the cursor as it paints.
    edit->repaint();
    QAccessibleTextInterface *iface = text();
    QVERIFY(iface);
    // Accessible rectangles are in screen coordinates, so the field's own area is mapped there
    // too.
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    const QRect last = iface->characterRect(iface->characterCount() - 1);
    QVERIFY2(field.contains(last), qPrintable(QStringLiteral("last character at %1,%2 %3x%4")
                                                  .arg(last.x())
                                                  .arg(last.y())
                                                  .arg(last.width())
                                                  .arg(last.height())));
    for (int offset = 1; offset < iface->characterCount(); ++offset) {
        const QRect before = iface->characterRect(offset - 1);
        const QRect at = iface->characterRect(offset);
        // Neighbours must meet without gap or overlap. Left plus width is used because
        // QRect::right() lies one pixel short of the next character.
        QCOMPARE(at.left(), before.left() + before.width());
        // A point resolves to the nearest boundary, which fractional widths can move by a
        // pixel: asked only left of characters wide enough to tell.
        if (at.width() >= 6)
            QCOMPARE(iface->offsetAtPoint(QPoint(at.left(), at.center().y())), offset);
    }
    // The offset just past the last character is valid for a cursor but has no character, hence
    // the null rectangle.
    QCOMPARE(iface->characterRect(iface->characterCount()), QRect());
}

void TestAccessibleLineEdit::editsRespectReadOnly()
{
    edit->setText(QStringLiteral("kim@mail.de"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit.get());
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    // Offsets 4 to 8, the end exclusive, cover "mail"; deleting 0 to 4 afterwards takes "kim@".
    editable->replaceText(4, 8, QStringLiteral("post"));
    QCOMPARE(edit->text(), QStringLiteral("kim@post.de"));
    editable->deleteText(0, 4);
    QCOMPARE(edit->text(), QStringLiteral("post.de"));
    QVERIFY(iface->state().editable);

    edit->setReadOnly(true);
    // The editing interface fetched earlier is used again on purpose: a caller may still hold it,
    // so the refusal has to come from the calls themselves.
    editable->insertText(0, QStringLiteral("x"));
    iface->setText(QAccessible::Value, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("post.de"));
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
}

void TestAccessibleLineEdit::passwordStaysMasked()
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setText(QStringLiteral("secret"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit.get());
    QVERIFY(iface->state().passwordEdit);
    // The text can be read as the widget's value or through the text interface, so both ways are
    // tried; 6 is the length of the password.
    QVERIFY(!iface->text(QAccessible::Value).contains(QStringLiteral("secret")));
    QVERIFY(!iface->textInterface()->text(0, 6).contains(QStringLiteral("secret")));
}

QTEST_MAIN(TestAccessibleLineEdit)
#include "tst_taccessiblelineedit.moc"
