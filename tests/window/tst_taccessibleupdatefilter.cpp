#include "taccessibleupdatefilter.h"
#include "waitscale.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace {

// An event as a handler saw it: its type and the object it is about.
struct Seen {
    QAccessible::Event type;
    QPointer<QObject> object;

    bool operator==(const Seen &other) const
    {
        return type == other.type && object == other.object;
    }
};

// What Qt sent, recorded by a handler installed in front of the filter, and what the filter
// passed on, recorded by the handler it was installed in front of.
QList<Seen> sent;
QList<Seen> passed;
// The removed text of each change of text passed on.
QStringList removedPassed;
QAccessible::UpdateHandler filterHandler = nullptr;

void recordPassed(QAccessibleEvent *event)
{
    passed.append({event->type(), event->object()});
    if (event->type() == QAccessible::TextRemoved)
        removedPassed.append(static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved());
    else if (event->type() == QAccessible::TextUpdated)
        removedPassed.append(static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved());
}

void recordSent(QAccessibleEvent *event)
{
    sent.append({event->type(), event->object()});
    filterHandler(event);
}

QString described(const Seen &event)
{
    const char *type = QMetaEnum::fromType<QAccessible::Event>().valueToKey(event.type);
    return QStringLiteral("%1 %2").arg(QLatin1String(type),
                                       event.object ? event.object->objectName() : QString());
}

// The events Qt sent that the filter held back, in order; passed must be what is left.
QStringList heldBack()
{
    QStringList held;
    qsizetype next = 0;
    for (const Seen &event : std::as_const(sent)) {
        if (next < passed.size() && passed.at(next) == event)
            ++next;
        else
            held.append(described(event));
    }
    for (; next < passed.size(); ++next)
        held.append(QStringLiteral("passed on but never sent: ") + described(passed.at(next)));
    return held;
}

void select(QWidget *widget)
{
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        field->setSelection(0, 3);
        return;
    }
    auto *box = static_cast<QPlainTextEdit *>(widget);
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(3);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

} // namespace

/// Runs with a real accessibility bus, on which Qt's accessibility is switched on as it is for
/// a running screen reader: Qt calls no update handler while it is off.
class TestAccessibleUpdateFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectionPassesWhereFocusWasTold_data();
    void selectionPassesWhereFocusWasTold();
    void selectionOnTabFocusIsLeftToTheFocus();
    void otherEventsOfUnfocusedBoxPass();
    void removalToldWithRemovedText_data();
    void removalToldWithRemovedText();
    void installingAgainChangesNothing();
    void staysInstalledAfterPassingToPlatform();

private:
    void giveFocus(QWidget *widget, Qt::FocusReason reason = Qt::OtherFocusReason);

    std::unique_ptr<QWidget> window;
    QLineEdit *field = nullptr;
    QPlainTextEdit *box = nullptr;
};

void TestAccessibleUpdateFilter::initTestCase()
{
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), test_wait::scaledWait(10000));
    QAccessible::installUpdateHandler(recordPassed);
    TAccessibleUpdateFilter::install();
    filterHandler = QAccessible::installUpdateHandler(recordSent);
}

void TestAccessibleUpdateFilter::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    field = new QLineEdit(QStringLiteral("kim@mail.de"), window.get());
    field->setObjectName(QStringLiteral("field"));
    box = new QPlainTextEdit(QStringLiteral("<A>LINK-TEXT</A>"), window.get());
    box->setObjectName(QStringLiteral("box"));
    layout->addWidget(field);
    layout->addWidget(box);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), test_wait::scaledWait()));
}

void TestAccessibleUpdateFilter::cleanup()
{
    window.reset();
}

// Qt tells of the focus at once while the window is active; the events so far are forgotten.
void TestAccessibleUpdateFilter::giveFocus(QWidget *widget, Qt::FocusReason reason)
{
    widget->setFocus(reason);
    QVERIFY(passed.contains(Seen{QAccessible::Focus, widget}));
    sent.clear();
    passed.clear();
}

void TestAccessibleUpdateFilter::selectionPassesWhereFocusWasTold_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("held");

    const auto row = [](const char *name, const char *focused, const char *selected,
                        const QStringList &held) {
        QTest::newRow(name) << QString::fromLatin1(focused) << QString::fromLatin1(selected)
                            << held;
    };
    row("the box's, the focus on the field", "field", "box", {"TextSelectionChanged box"});
    row("the box's, the focus on the box", "box", "box", {});
    row("the field's, the focus on the field", "field", "field", {});
    row("the field's, the focus on the box", "box", "field", {"TextSelectionChanged field"});
}

void TestAccessibleUpdateFilter::selectionPassesWhereFocusWasTold()
{
    QFETCH(QString, focused);
    QFETCH(QString, selected);
    QFETCH(QStringList, held);

    giveFocus(window->findChild<QWidget *>(focused));
    auto *selectedWidget = window->findChild<QWidget *>(selected);
    select(selectedWidget);
    QVERIFY(sent.contains(Seen{QAccessible::TextSelectionChanged, selectedWidget}));
    QCOMPARE(heldBack(), held);
}

// A field selects its text as it takes the focus by Tab, before Qt tells of the focus; the
// focus event carries the selection.
void TestAccessibleUpdateFilter::selectionOnTabFocusIsLeftToTheFocus()
{
    giveFocus(box);
    field->setFocus(Qt::TabFocusReason);
    QVERIFY(field->hasSelectedText());
    QVERIFY(passed.contains(Seen{QAccessible::Focus, field}));
    QCOMPARE(heldBack(), QStringList{"TextSelectionChanged field"});
}

void TestAccessibleUpdateFilter::otherEventsOfUnfocusedBoxPass()
{
    giveFocus(field);
    box->setPlainText(QStringLiteral("<A>kim@mail.de</A>"));
    box->moveCursor(QTextCursor::End);
    QVERIFY(sent.contains(Seen{QAccessible::TextInserted, box}));
    QVERIFY(sent.contains(Seen{QAccessible::TextCaretMoved, box}));
    QCOMPARE(heldBack(), QStringList());
}

// Keys as the user presses them in the box, "LINK-TEXT" selected first.
void TestAccessibleUpdateFilter::removalToldWithRemovedText_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("BackSpace over the selection")
        << QList<Qt::Key>{Qt::Key_Backspace} << QStringList{"LINK-TEXT"};
    QTest::newRow("typing over the selection")
        << QList<Qt::Key>{Qt::Key_X} << QStringList{"LINK-TEXT"};
    QTest::newRow("BackSpace again after the first")
        << QList<Qt::Key>{Qt::Key_Backspace, Qt::Key_Backspace} << QStringList{"LINK-TEXT", ">"};
}

void TestAccessibleUpdateFilter::removalToldWithRemovedText()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QStringList, removed);
    box->setPlainText(QStringLiteral("<A>LINK-TEXT</A>"));
    giveFocus(box);
    select(box);
    removedPassed.clear();
    for (Qt::Key key : std::as_const(keys))
        QTest::keyClick(box, key);
    QCOMPARE(removedPassed, removed);
}

void TestAccessibleUpdateFilter::installingAgainChangesNothing()
{
    QAccessible::installUpdateHandler(filterHandler);
    TAccessibleUpdateFilter::install();
    QVERIFY(QAccessible::installUpdateHandler(recordSent) == filterHandler);

    giveFocus(box);
    select(box);
    select(field);
    QCOMPARE(heldBack(), QStringList{"TextSelectionChanged field"});
}

// Qt hands an event to the platform only while no handler is installed; the filter steps aside
// for it and comes back.
void TestAccessibleUpdateFilter::staysInstalledAfterPassingToPlatform()
{
    QAccessible::installUpdateHandler(nullptr);
    TAccessibleUpdateFilter::install();
    box->moveCursor(QTextCursor::End);
    const QAccessible::UpdateHandler afterwards = QAccessible::installUpdateHandler(recordPassed);
    TAccessibleUpdateFilter::install();
    QAccessible::installUpdateHandler(recordSent);
    QVERIFY(afterwards == filterHandler);
}

QTEST_MAIN(TestAccessibleUpdateFilter)
#include "tst_taccessibleupdatefilter.moc"
