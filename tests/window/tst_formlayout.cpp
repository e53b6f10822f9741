// Where the form opens and how it is laid out: the stored layout, its font, every size the
// desktop forces on it, maximised, minimised and shown again.

#include "expected_texts.h"
#include "formfixture.h"
#include "waitscale.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// The window as it is drawn at its stored client size, and how each control follows a change
// of that size across and down.
constexpr QSize StoredClientSize(528, 189);
constexpr int CreditHeight = 15;

enum class Follow { Fixed, Moves, Stretches };

struct StoredControl {
    const char *name = nullptr;
    const char *parent = nullptr;
    QRect geometry;
    Follow across = Follow::Fixed;
    Follow down = Follow::Fixed;
    bool sizedByText = false; // a label fits its text in whichever font the system has
};

const StoredControl StoredLayout[] = {
    {"lblEmail", nullptr, QRect(16, 12, 66, 13), Follow::Fixed, Follow::Fixed, true},
    {"edEmail", nullptr, QRect(96, 8, 313, 21), Follow::Stretches, Follow::Fixed},
    {"btnEncode", nullptr, QRect(416, 8, 97, 21), Follow::Moves, Follow::Fixed},
    {"cbAddressInLink", nullptr, QRect(96, 36, 313, 17), Follow::Fixed, Follow::Fixed},
    {"pnlMsg", nullptr, QRect(8, 60, 513, 109), Follow::Stretches, Follow::Stretches},
    {"lblResult", "pnlMsg", QRect(8, 8, 41, 13), Follow::Fixed, Follow::Fixed, true},
    {"memoResult", "pnlMsg", QRect(88, 8, 313, 93), Follow::Stretches, Follow::Stretches},
    {"btnCopy", "pnlMsg", QRect(408, 8, 97, 21), Follow::Moves, Follow::Fixed},
};

// The stored geometry as the control has it now, a label at its text's own size.
QRect storedGeometryOf(const StoredControl &control, const QWidget *widget)
{
    return control.sizedByText ? QRect(control.geometry.topLeft(), widget->size())
                               : control.geometry;
}

QRect storedWindowGeometry(const StoredControl &control)
{
    QRect geometry = control.geometry;
    for (const StoredControl &other : StoredLayout) {
        if (control.parent && QLatin1String(other.name) == QLatin1String(control.parent))
            geometry.translate(other.geometry.topLeft());
    }
    return geometry;
}

// Counts the show events a widget receives while the counter lives.
class ShowEventCounter : public QObject
{
public:
    explicit ShowEventCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestFormLayout : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensCentredWithWindowFont();
    void storedLayout();
    void resizeKeepsMargins_data();
    void resizeKeepsMargins();
    void maximiseAndRestore();
    void showingAgainKeepsResult_data();
    void showingAgainKeepsResult();

private:
    void verifyMarginsKept() const;
};

void TestFormLayout::init()
{
    createForm();
}

void TestFormLayout::cleanup()
{
    destroyForm();
}

void TestFormLayout::opensCentredWithWindowFont()
{
    QCOMPARE(form->size(), QSize(528, 189));
    QCOMPARE(form->minimumSize(), QSize(0, 0));
    const QRect available = form->screen()->availableGeometry();
    QVERIFY(qAbs(form->frameGeometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(form->frameGeometry().center().y() - available.center().y()) <= 1);

    // MS Sans Serif, or its TrueType successor where the system offers it only too large.
    const QStringList faces{QStringLiteral("MS Sans Serif"),
                            QStringLiteral("Microsoft Sans Serif")};
    QVERIFY2(faces.contains(form->font().family()), qPrintable(form->font().family()));
    QCOMPARE(form->font().pointSize(), 8);
    QCOMPARE(QFontInfo(form->font()).pointSize(), 8);
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindChildrenRecursively)) {
        if (!control->objectName().isEmpty())
            QCOMPARE(control->font(), form->font());
    }
    // Labels fit their text, whatever font stands in for the requested one.
    for (QLabel *label : {lblEmail, lblResult}) {
        const QFontMetrics metrics(label->font());
        QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
        QVERIFY(label->height() >= metrics.height());
    }
    // Nothing runs under its neighbour or past its own edge.
    QVERIFY(lblEmail->geometry().right() < edEmail->x());
    for (QWidget *control : std::initializer_list<QWidget *>{btnEncode, btnCopy, cbAddressInLink})
        QVERIFY2(control->sizeHint().width() <= control->width(),
                 qPrintable(control->objectName()));
}

// Also run with QT_SCALE_FACTOR=2: the window then draws with twice the device pixels, and
// the layout stays the same in logical pixels.
void TestFormLayout::storedLayout()
{
    bool scaled = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    QCOMPARE(form->devicePixelRatioF(), scaled ? factor : 1.0);
    QCOMPARE(form->size(), StoredClientSize);
    for (const StoredControl &stored : StoredLayout) {
        QWidget *widget = control(QLatin1String(stored.name));
        QCOMPARE(widget->geometry(), storedGeometryOf(stored, widget));
    }
    QCOMPARE(lblCopyright->geometry(), QRect(0, StoredClientSize.height() - CreditHeight,
                                             StoredClientSize.width(), CreditHeight));
}

void TestFormLayout::resizeKeepsMargins_data()
{
    QTest::addColumn<QSize>("client");

    QTest::newRow("wider by 100") << QSize(628, 189);
    QTest::newRow("taller by 50") << QSize(528, 239);
    QTest::newRow("narrower and lower") << QSize(400, 150);
    QTest::newRow("8K screen") << QSize(7680, 4320);
    QTest::newRow("very wide and flat") << QSize(16000, 20);
    QTest::newRow("narrower than the controls") << QSize(100, 50);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("zero") << QSize(0, 0);
}

// Every size the desktop forces on the window, with a result showing; at the stored size again,
// the kept margins are the stored layout.
void TestFormLayout::resizeKeepsMargins()
{
    QFETCH(QSize, client);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    form->resize(client);
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), client, test_wait::scaledWait());
    verifyMarginsKept();

    form->resize(StoredClientSize);
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), StoredClientSize, test_wait::scaledWait());
    verifyMarginsKept();
}

void TestFormLayout::maximiseAndRestore()
{
    form->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(form->isMaximized(), test_wait::scaledWait());
    QTRY_VERIFY_WITH_TIMEOUT(form->width() > StoredClientSize.width(), test_wait::scaledWait());
    verifyMarginsKept();

    form->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!form->isMaximized(), test_wait::scaledWait());
    QTRY_COMPARE_WITH_TIMEOUT(form->size(), StoredClientSize, test_wait::scaledWait());
    verifyMarginsKept();
}

void TestFormLayout::showingAgainKeepsResult_data()
{
    QTest::addColumn<bool>("minimise");

    QTest::newRow("minimised and restored") << true;
    QTest::newRow("hidden and shown") << false;
}

// Qt shows the window again on restoring it; the first-show sequence must not rerun, and the
// result, its marked placeholder and the layout stay as they were.
void TestFormLayout::showingAgainKeepsResult()
{
    QFETCH(bool, minimise);

    encodeAddress(QStringLiteral("ab@cd.ef"), false);
    const QString placeholder = shownText(expected_text::LinkText);
    QCOMPARE(memoResult->textCursor().selectedText(), placeholder);
    const int selectionStart = memoResult->textCursor().selectionStart();
    ShowEventCounter shows(form.get());

    if (minimise) {
        form->showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(form->isMinimized(), test_wait::scaledWait());
    } else {
        form->hide();
    }
    form->showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!form->isMinimized(), test_wait::scaledWait());
    QVERIFY(QTest::qWaitForWindowExposed(form.get(), test_wait::scaledWait()));
    QCOMPARE(shows.count, 1);

    QVERIFY(resultShown());
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("ab@cd.ef"), false));
    QCOMPARE(memoResult->textCursor().selectionStart(), selectionStart);
    QCOMPARE(memoResult->textCursor().selectedText(), placeholder);
    QCOMPARE(shownMessage(), QString());
    QVERIFY(btnEncode->isEnabled());
    QVERIFY(btnCopy->isVisible());
    QVERIFY(btnCopy->isEnabled());
    verifyMarginsKept();
}

// What the layout keeps as the client area changes: the buttons their distance from the right
// edge, also when that puts them past the left edge; the fields and the panel their right and
// bottom margins, down to a size of zero; the labels and the check box their place and size;
// the credit line the bottom edge across the whole width.
void TestFormLayout::verifyMarginsKept() const
{
    const QSize client = form->size();
    for (const StoredControl &stored : StoredLayout) {
        QWidget *widget = control(QLatin1String(stored.name));
        const QRect now = widget->geometry();
        const QPoint inWindow = widget->mapTo(form.get(), QPoint());
        const QRect storedInWindow = storedWindowGeometry(stored);
        const int rightMargin = StoredClientSize.width() - storedInWindow.right() - 1;
        const int bottomMargin = StoredClientSize.height() - storedInWindow.bottom() - 1;
        QCOMPARE(now.y(), stored.geometry.y());
        switch (stored.across) {
        case Follow::Fixed:
            QCOMPARE(now, storedGeometryOf(stored, widget));
            continue;
        case Follow::Moves:
            QCOMPARE(client.width() - inWindow.x() - now.width(), rightMargin);
            QCOMPARE(now.width(), stored.geometry.width());
            break;
        case Follow::Stretches:
            QCOMPARE(now.x(), stored.geometry.x());
            QCOMPARE(now.width(), std::max(0, client.width() - rightMargin - inWindow.x()));
            break;
        }
        if (stored.down == Follow::Stretches)
            QCOMPARE(now.height(), std::max(0, client.height() - bottomMargin - inWindow.y()));
        else
            QCOMPARE(now.height(), stored.geometry.height());
    }
    QCOMPARE(lblCopyright->geometry(),
             QRect(0, client.height() - CreditHeight, client.width(), CreditHeight));
}

QTEST_MAIN(TestFormLayout)
#include "tst_formlayout.moc"
