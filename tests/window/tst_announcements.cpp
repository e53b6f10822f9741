/*
 * Records what Qt reports to assistive technology while a test works the window, and compares it
 * with the messages expected. An update handler sorts the events into two lists: name changes,
 * later narrowed to the message panel, and notifications appearing or going. The handler is
 * installed once for the whole run, and init() empties the lists before each window opens. Tests
 * clear them again after their preparations, so that only the step under test is left to compare.
 */
#include "formfixture.h"
#include "waitscale.h"

#include "expected_texts.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// What assistive technology is told: each name change, with the name it reads at that moment.
struct Announcement {
    // Turns null when the object is deleted, so an entry cannot match a later widget that happens
    // to get the same address.
    QPointer<QObject> object;
    QString name;
};

// At file scope because the update handler is a plain function and has no test object to store
// into.
QList<Announcement> announcements;

// Each notification that appears, with the text it holds then, and "hidden" when one goes.
QStringList notifications;

// Anything but exactly one child gives an empty text, which then fails the comparison with the
// expected message.
QString notificationText(QAccessibleInterface *notification)
{
    return notification->childCount() == 1 ? notification->child(0)->text(QAccessible::Name)
                                           : QString();
}

void recordNotification(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    if (!iface || iface->role() != QAccessible::Notification)
        return;
    if (event->type() == QAccessible::ObjectShow)
        notifications.append(notificationText(iface));
    else if (event->type() == QAccessible::ObjectHide)
        notifications.append(QStringLiteral("hidden"));
}

// Notifications are recorded first, as the return below drops every event that is not a name
// change.
void recordAnnouncement(QAccessibleEvent *event)
{
    recordNotification(event);
    if (event->type() != QAccessible::NameChanged)
        return;
    QAccessibleInterface *iface = event->accessibleInterface();
    // The name is read during the event, since by the time a test compares it the panel may
    // already have another.
    announcements.append({event->object(), iface ? iface->text(QAccessible::Name) : QString()});
}

} // namespace

/// The message line reaches a screen reader: runs with a real accessibility bus, on which
/// Qt's accessibility is switched on as it is for a running screen reader.
class TestAnnouncements : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowAnnouncesOpeningMessage();
    void keystrokeAnnouncesChangedMessage_data();
    void keystrokeAnnouncesChangedMessage();
    void encodeAnnouncesEmptyMessage();
    void notificationAppearsWithEachMessage_data();
    void notificationAppearsWithEachMessage();
    void copyNotifiesUntilResultChanges();

private:
    QStringList panelAnnouncements() const;
};

void TestAnnouncements::initTestCase()
{
    // The accessibility bus may connect only after the program starts, and without it no events
    // would reach the handler.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), test_wait::scaledWait(10000));
    QAccessible::installUpdateHandler(recordAnnouncement);
}

void TestAnnouncements::init()
{
    // Cleared before the window is created, not after, because firstShowAnnouncesOpeningMessage()
    // needs the events of its opening.
    announcements.clear();
    notifications.clear();
    createForm();
}

void TestAnnouncements::cleanup()
{
    destroyForm();
}

// Keeps the order of the events and leaves out name changes of other objects.
QStringList TestAnnouncements::panelAnnouncements() const
{
    QStringList names;
    for (const Announcement &a : announcements) {
        if (a.object == pnlMsg)
            names.append(a.name);
    }
    return names;
}

void TestAnnouncements::firstShowAnnouncesOpeningMessage()
{
    // Only the last announcement counts. With none at all, value(-1) yields an empty string, so
    // the comparison fails instead of reading out of range.
    QCOMPARE(panelAnnouncements().value(panelAnnouncements().size() - 1),
             shownText(expected_text::AddressIncomplete));
}

void TestAnnouncements::keystrokeAnnouncesChangedMessage_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("announced");

    // An empty list means that the keystroke must stay silent because the message does not change.
    QTest::newRow("first letter keeps the opening message unannounced")
        << QString() << "a" << QStringList();
    QTest::newRow("bad character") << "a"
                                   << "+" << QStringList{shownText(expected_text::AddressBadChars)};
    QTest::newRow("address becomes valid")
        << "a@b."
        << "c" << QStringList{shownText(expected_text::AddressValid)};
    QTest::newRow("valid stays valid") << "a@b.c"
                                       << "d" << QStringList();
    QTest::newRow("bad character after a valid address")
        << "a@b.c"
        << "!" << QStringList{shownText(expected_text::AddressBadChars)};
}

void TestAnnouncements::keystrokeAnnouncesChangedMessage()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, announced);

    // Setting the earlier text may announce a message of its own, so the list is cleared before
    // the key under test.
    edEmail->setText(before);
    announcements.clear();
    QTest::keyClicks(edEmail, typed);
    QCOMPARE(panelAnnouncements(), announced);
}

void TestAnnouncements::encodeAnnouncesEmptyMessage()
{
    QTest::keyClicks(edEmail, "kim@example.org");
    announcements.clear();
    QTest::keyClick(edEmail, Qt::Key_Return);
    // One announcement with an empty name, which is not the same as no announcement.
    QCOMPARE(panelAnnouncements(), QStringList{QString()});

    announcements.clear();
    QTest::keyClick(edEmail, Qt::Key_Backspace);
    QTest::keyClicks(edEmail, "g");
    QVERIFY2(panelAnnouncements().isEmpty(), "a rebuild keeps the message line empty");

    for (int i = 0; i < 3; ++i) // down to "kim@example."
        QTest::keyClick(edEmail, Qt::Key_Backspace);
    QCOMPARE(panelAnnouncements(), QStringList{shownText(expected_text::AddressIncomplete)});
}

// A screen reader speaks a notification as it appears: each new message must appear anew,
// an unchanged one not again, and the empty message line none at all.
void TestAnnouncements::notificationAppearsWithEachMessage_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");

    const QString hidden = QStringLiteral("hidden");
    const QString badChars = shownText(expected_text::AddressBadChars);
    QTest::newRow("first letter keeps the opening message") << QString() << "a" << QStringList();
    // "+" replaces the opening message and Backspace replaces it in turn: two changes, each a hide
    // followed by a show.
    QTest::newRow("each new message anew")
        << "a"
        << "+\b"
        << QStringList{hidden, badChars, hidden, shownText(expected_text::AddressIncomplete)};
    QTest::newRow("address becomes valid")
        << "a@b."
        << "c" << QStringList{hidden, shownText(expected_text::AddressValid)};
    QTest::newRow("valid stays valid") << "a@b.c"
                                       << "d" << QStringList();
    // Return encodes the address, which hides the notification with no new one after it.
    QTest::newRow("Encode empties the line") << "a@b.c"
                                             << "\n"
                                             << QStringList{hidden};
}

void TestAnnouncements::notificationAppearsWithEachMessage()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);

    edEmail->setText(before);
    notifications.clear();
    // typeAddress() turns the "\b" and "\n" of the rows into the Backspace and Return keys.
    typeAddress(typed);
    QCOMPARE(notifications, shown);
}

void TestAnnouncements::copyNotifiesUntilResultChanges()
{
    const QString copied = QStringLiteral("Ergebnis in die Zwischenablage kopiert.");
    // The line feed presses Return, which encodes the address and leaves the message line empty,
    // so no "hidden" comes before the first copy notice.
    typeAddress(QStringLiteral("kim@example.org\n"));
    notifications.clear();
    announcements.clear();
    QTest::keyClick(btnCopy, Qt::Key_Space);
    QTest::keyClick(btnCopy, Qt::Key_Space);
    // The second copy has the same text, yet the notice must go and come back, or a screen reader
    // would not speak it again.
    QCOMPARE(notifications, (QStringList{copied, QStringLiteral("hidden"), copied}));
    QVERIFY2(panelAnnouncements().isEmpty(), "the message line stays as it is");
    QCOMPARE(shownMessage(), QString());

    notifications.clear();
    // Switching the option changes the result, so the notice about the earlier copy has to go.
    QTest::keyClick(cbAddressInLink, Qt::Key_Space);
    QCOMPARE(notifications, QStringList{QStringLiteral("hidden")});
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
