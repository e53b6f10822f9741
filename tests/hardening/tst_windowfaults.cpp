// The window under sizes, states and scale factors that a desktop can force on it: the layout
// rule holds in logical pixels, and a showing result survives minimising.

#include "tformmain.h"

#include "resource_strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

// The client size each window is expected to have once shown, and again after every resize or
// state change. At 528 by 189 the layout rule gives edEmail a width of 528 - 215 = 313 and pnlMsg
// a size of 513 by 109.
constexpr QSize StoredClientSize(528, 189);

// Keeps an expected value from going negative on small windows: at a width of 100, 100 - 215 =
// -115 becomes 0.
int atLeastZero(int value)
{
    return std::max(value, 0);
}

} // namespace

// QtTest calls init before and cleanup after each test function, and for each data row of
// extremeSizes, so no test sees a window that another has resized or minimised. The test object
// itself lives through the whole run and also serves as its window's event filter.
class TestWindowFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedLayoutInLogicalPixels();
    void extremeSizes_data();
    void extremeSizes();
    void maximiseAndRestore();
    void minimiseAndRestoreKeepsResult();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *control(const char *name) const;
    void verifyLayoutFor(QSize client) const;

    // Owned by this object: created in init, deleted in cleanup, and null between tests.
    TformMain *window = nullptr;
    // Show events the window received since init finished, so the first show is not among them.
    int showEvents = 0;
};

void TestWindowFaults::init()
{
    window = new TformMain;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The count is reset and the filter installed only once the window is exposed; done earlier,
    // the first show could be counted and minimiseAndRestoreKeepsResult would no longer find
    // exactly one.
    showEvents = 0;
    window->installEventFilter(this);
}

bool TestWindowFaults::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && event->type() == QEvent::Show)
        ++showEvents;
    // The base class returns false, so the event still reaches the window and its own show
    // handling runs as usual.
    return QObject::eventFilter(watched, event);
}

void TestWindowFaults::cleanup()
{
    delete window;
    window = nullptr;
}

// Searches all descendants by object name, so a control inside pnlMsg is found as well. A missing
// name aborts the run through qFatal, which lets callers use the result without a null check.
QWidget *TestWindowFaults::control(const char *name) const
{
    auto *widget = window->findChild<QWidget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}

// The resize rule for a client area of the given size, every value limited to zero.
void TestWindowFaults::verifyLayoutFor(QSize client) const
{
    const int w = client.width();
    const int h = client.height();
    // Everything below is computed from client, so the window must really have that size first.
    // Positions are relative to each control's parent widget.
    QCOMPARE(window->size(), client);
    QCOMPARE(control("lblEmail")->pos(), QPoint(16, 12));
    QCOMPARE(control("edEmail")->geometry(), QRect(96, 8, atLeastZero(w - 215), 21));
    QCOMPARE(control("btnEncode")->geometry(), QRect(atLeastZero(w - 112), 8, 97, 21));
    QCOMPARE(control("cbAddressInLink")->geometry(), QRect(96, 36, 313, 17));
    QCOMPARE(control("pnlMsg")->geometry(), QRect(8, 60, atLeastZero(w - 15), atLeastZero(h - 80)));
    QCOMPARE(control("lblResult")->pos(), QPoint(8, 8));
    QCOMPARE(control("memoResult")->geometry(),
             QRect(88, 8, atLeastZero(w - 215), atLeastZero(h - 96)));
    QCOMPARE(control("btnCopy")->geometry(), QRect(atLeastZero(w - 120), 8, 97, 21));
    // The top edge is the one value not limited to zero: with a client height of 0 the label is
    // expected at -15, above the visible area.
    QCOMPARE(control("lblCopyright")->geometry(), QRect(0, h - 15, w, 15));
}

// Also run with QT_SCALE_FACTOR=2: the window then draws with twice the device pixels.
void TestWindowFaults::storedLayoutInLogicalPixels()
{
    bool scaled = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    QCOMPARE(window->devicePixelRatioF(), scaled ? factor : 1.0);
    verifyLayoutFor(StoredClientSize);
}

void TestWindowFaults::extremeSizes_data()
{
    QTest::addColumn<QSize>("requested");

    QTest::newRow("zero") << QSize(0, 0);
    QTest::newRow("one pixel") << QSize(1, 1);
    // Both directions fall below zero here: btnCopy's left edge from 100 - 120 and pnlMsg's height
    // from 50 - 80, so each is expected at 0.
    QTest::newRow("narrower than the controls") << QSize(100, 50);
    QTest::newRow("8K screen") << QSize(7680, 4320);
    QTest::newRow("very wide and flat") << QSize(16000, 20);
}

// The rule follows every size, and the stored layout comes back intact.
void TestWindowFaults::extremeSizes()
{
    QFETCH(QSize, requested);

    window->resize(requested);
    // The window system may apply a resize later, so the size is polled before the layout is
    // compared.
    QTRY_COMPARE(window->size(), requested);
    verifyLayoutFor(requested);

    // Going back shows whether limiting to zero lost anything. A layout that only added size
    // differences would grow edEmail from 0 at width 100 by 428, not back to 313.
    window->resize(StoredClientSize);
    QTRY_COMPARE(window->size(), StoredClientSize);
    verifyLayoutFor(StoredClientSize);
}

void TestWindowFaults::maximiseAndRestore()
{
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    // The maximised state can be reported before the new size arrives, so the width is awaited
    // too. The final size depends on the screen, which is why the layout is checked against
    // whatever the window has.
    QTRY_VERIFY(window->width() > StoredClientSize.width());
    verifyLayoutFor(window->size());

    window->showNormal();
    QTRY_VERIFY(!window->isMaximized());
    QTRY_COMPARE(window->size(), StoredClientSize);
    verifyLayoutFor(StoredClientSize);
}

// Qt hides the window's children on minimising and shows the window again on restoring,
// which must not count as the first show.
void TestWindowFaults::minimiseAndRestoreKeepsResult()
{
    auto *edEmail = qobject_cast<QLineEdit *>(control("edEmail"));
    auto *memoResult = qobject_cast<QPlainTextEdit *>(control("memoResult"));
    // Set explicitly so that the result does not depend on the box's initial state.
    qobject_cast<QCheckBox *>(control("cbAddressInLink"))->setChecked(false);
    QTest::keyClicks(edEmail, QStringLiteral("ab@cd.ef"));
    QTest::mouseClick(qobject_cast<QPushButton *>(control("btnEncode")), Qt::LeftButton);
    const QString result = memoResult->toPlainText();
    QCOMPARE(memoResult->textCursor().selectedText(),
             QString::fromUtf8(quendrel::SLinkText.data()));
    // The position is kept as well as the selected text, since equal text could be selected
    // elsewhere in the result.
    const int selectionStart = memoResult->textCursor().selectionStart();

    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    window->showNormal();
    QTRY_VERIFY(!window->isMinimized());
    // Exactly one show proves that the restore really sent the window a second Show event; with
    // none, the checks below would not exercise that case.
    QCOMPARE(showEvents, 1);
    QVERIFY(memoResult->isVisible());

    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(memoResult->textCursor().selectionStart(), selectionStart);
    QCOMPARE(memoResult->textCursor().selectedText(),
             QString::fromUtf8(quendrel::SLinkText.data()));
    QCOMPARE(control("pnlMsg")->property("caption").toString(), QString());
    QVERIFY(control("btnCopy")->isVisible());
    QVERIFY(control("btnCopy")->isEnabled());
    verifyLayoutFor(StoredClientSize);
}

QTEST_MAIN(TestWindowFaults)
#include "tst_windowfaults.moc"
