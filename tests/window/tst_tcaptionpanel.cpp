/*
 * Renders a caption panel to an image and asks Qt's accessibility interface about the same panel,
 * so that what is painted can be compared with what a screen reader is told. inkBounds finds the
 * caption by its dark pixels, and shownNotifications finds the text of the visible notifications
 * and brings its place into the panel's coordinates; liesOnInk compares the two. Tests that need
 * screen positions show the panel and wait for its exposure first, while the others work on a
 * panel that is never shown. The accessible factory has to be installed before any of them runs.
 */
#include "tcaptionpanel.h"
#include "waitscale.h"

#include "taccessiblefactory.h"

#include <QAccessible>
#include <QDebug>
#include <QTest>

namespace {

// Bounding box of the pixels darker than the panel's face.
QRect inkBounds(const QImage &shot, QRect area)
{
    // The top-left pixel of the area stands for the face, so the area must start inside the frame
    // and clear of the text.
    const int face = shot.pixelColor(area.topLeft()).lightness();
    QRect ink;
    // QRect's bottom and right are the last pixels inside, hence <=. Uniting with a null rectangle
    // gives the other one, so the first dark pixel starts the box, and an area without ink returns
    // an empty one.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y).lightness() < face - 80)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The panel's accessible children that are notifications, as a screen reader finds them.
QList<QAccessibleInterface *> notificationsOf(TCaptionPanel *panel)
{
    QList<QAccessibleInterface *> notifications;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    for (int i = 0; i < iface->childCount(); ++i) {
        if (iface->child(i)->role() == QAccessible::Notification)
            notifications.append(iface->child(i));
    }
    return notifications;
}

// The text of the notification that shows, with its place in the panel's coordinates.
struct ShownNotification {
    QString text;
    QRect place;
};

QList<ShownNotification> shownNotifications(TCaptionPanel *panel)
{
    // A hidden notification, or one without exactly one child, is left out, so an empty list means
    // that nothing is being announced.
    QList<ShownNotification> shown;
    for (QAccessibleInterface *notification : notificationsOf(panel)) {
        if (notification->state().invisible || notification->childCount() != 1)
            continue;
        QAccessibleInterface *text = notification->child(0);
        // Accessible rectangles are in screen coordinates. Only the corner needs mapping, as the
        // size is the same in both systems.
        const QRect global = text->rect();
        shown.append({text->text(QAccessible::Name),
                      QRect(panel->mapFromGlobal(global.topLeft()), global.size())});
    }
    return shown;
}

QRect captionInk(TCaptionPanel &panel)
{
    // The inset of two pixels keeps the bevel's lines from being measured as ink.
    return inkBounds(panel.grab().toImage(), panel.contentsRect().adjusted(2, 2, -2, -2));
}

// Whether \a place is where the caption's ink is: around it and centred on it, give or take
// the pixels that glyphs stand out of their advances, and one line high.
bool liesOnInk(const QRect &place, const QRect &ink)
{
    // With ink 10 pixels high the place may be at most 19 high, so a rectangle that merely covers
    // the whole panel fails although it contains the ink and is centred on it.
    constexpr int Overhang = 2;
    const QPoint offset = place.center() - ink.center();
    return place.adjusted(-Overhang, -Overhang, Overhang, Overhang).contains(ink) &&
           qAbs(offset.x()) <= Overhang && qAbs(offset.y()) <= Overhang &&
           place.height() < 2 * ink.height();
}

// The notification's place and the caption's ink, for a failure message.
QString describe(const QRect &place, TCaptionPanel &panel)
{
    QString text;
    QDebug(&text) << "text at" << place << "ink at" << captionInk(panel);
    return text;
}

} // namespace

class TestCaptionPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loweredBevel();
    void captionCentredBehindChildren();
    void captionIsAccessibleName();
    void notificationTextLiesOnCaption();
    void noticeLeavesFaceAndGoesWithNextCaption();
};

// The roles the window gives its widgets, as the program installs them.
void TestCaptionPanel::initTestCase()
{
    TAccessibleFactory::install();
}

void TestCaptionPanel::loweredBevel()
{
    TCaptionPanel panel;
    QCOMPARE(panel.frameShape(), QFrame::Panel);
    QCOMPARE(panel.frameShadow(), QFrame::Sunken);
    QCOMPARE(panel.lineWidth(), 1);
}

void TestCaptionPanel::captionCentredBehindChildren()
{
    TCaptionPanel panel;
    panel.resize(300, 80);
    panel.setCaption(QStringLiteral("Mitte"));
    // The frame is one pixel wide, so for this panel of 300 by 80 the area runs from 3 to 296
    // across and from 3 to 76 down.
    const QRect inside = panel.contentsRect().adjusted(2, 2, -2, -2);
    const QRect ink = inkBounds(panel.grab().toImage(), inside);
    QVERIFY(!ink.isEmpty());
    // The panel's centre is (149, 39), which lets the ink's centre lie from 147 to 151 across and
    // from 36 to 42 down.
    QVERIFY2(qAbs(ink.center().x() - panel.rect().center().x()) <= 2,
             qPrintable(QString::number(ink.center().x())));
    QVERIFY2(qAbs(ink.center().y() - panel.rect().center().y()) <= 3,
             qPrintable(QString::number(ink.center().y())));

    // Declared after the panel, so it is destroyed first and the panel does not try to delete a
    // child that lives on the stack.
    QWidget cover(&panel);
    cover.setAutoFillBackground(true);
    // The cover starts at pixel 4 and the measured area at 3, so the pixel that inkBounds takes
    // for the face is still the panel's own.
    cover.setGeometry(panel.rect().adjusted(4, 4, -4, -4));
    QVERIFY(inkBounds(panel.grab().toImage(), inside).isEmpty());
}

void TestCaptionPanel::captionIsAccessibleName()
{
    TCaptionPanel panel;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&panel);
    QVERIFY(iface);
    // The empty caption between two others shows that a name is cleared too, and the one interface
    // fetched before the loop must follow each change.
    for (const QString &caption :
         {QStringLiteral("Erste Zeile"), QString(), QStringLiteral("Zweite Zeile")}) {
        panel.setCaption(caption);
        QCOMPARE(panel.caption(), caption);
        QCOMPARE(iface->text(QAccessible::Name), caption);
    }
}

// Flat review reads the message line where it is drawn, from the notification's text, which
// a zero-sized notification would leave out.
void TestCaptionPanel::notificationTextLiesOnCaption()
{
    TCaptionPanel panel;
    panel.resize(300, 80);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, test_wait::scaledWait()));
    panel.setCaption(QStringLiteral("Eine Meldung in der Mitte"));
    const QList<ShownNotification> shown = shownNotifications(&panel);
    // QCOMPARE leaves the test when the list is empty, so the accesses to shown[0] below stay in
    // range.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, panel.caption());
    QVERIFY2(liesOnInk(shown[0].place, captionInk(panel)),
             qPrintable(describe(shown[0].place, panel)));
    QVERIFY(panel.contentsRect().contains(shown[0].place));

    panel.resize(400, 120);
    // value(0) gives a null rectangle if no notification shows, which liesOnInk refuses, so the
    // test fails instead of reading past the list.
    const QRect moved = shownNotifications(&panel).value(0).place;
    QVERIFY2(liesOnInk(moved, captionInk(panel)), qPrintable(describe(moved, panel)));

    panel.setCaption(QString());
    QVERIFY(shownNotifications(&panel).isEmpty());
}

void TestCaptionPanel::noticeLeavesFaceAndGoesWithNextCaption()
{
    TCaptionPanel panel;
    panel.resize(300, 80);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, test_wait::scaledWait()));
    // Taken before anything is announced, as the picture that the notice must leave unchanged.
    const QImage face = panel.grab().toImage();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&panel);

    // A notice is announced without being painted and without becoming the panel's name, which
    // stays the empty caption.
    panel.notify(QStringLiteral("Nur gesagt"));
    QCOMPARE(panel.grab().toImage(), face);
    QCOMPARE(iface->text(QAccessible::Name), QString());
    QCOMPARE(shownNotifications(&panel).value(0).text, QStringLiteral("Nur gesagt"));

    panel.notify(QString());
    QVERIFY(shownNotifications(&panel).isEmpty());

    panel.notify(QStringLiteral("Nur gesagt"));
    // The caption replaces the notice still pending: one notification remains, and it has the new
    // text.
    panel.setCaption(QStringLiteral("Neue Zeile"));
    QCOMPARE(shownNotifications(&panel).size(), 1);
    QCOMPARE(shownNotifications(&panel).value(0).text, QStringLiteral("Neue Zeile"));
}

QTEST_MAIN(TestCaptionPanel)
#include "tst_tcaptionpanel.moc"
