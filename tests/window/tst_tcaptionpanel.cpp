#include "tcaptionpanel.h"

#include <QAccessible>
#include <QTest>

namespace {

// Bounding box of the pixels darker than the panel's face.
QRect inkBounds(const QImage &shot, QRect area)
{
    const int face = shot.pixelColor(area.topLeft()).lightness();
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y).lightness() < face - 80)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestCaptionPanel : public QObject
{
    Q_OBJECT

private slots:
    void loweredBevel();
    void captionCentredBehindChildren();
    void captionIsAccessibleName();
};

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
    const QRect inside = panel.contentsRect().adjusted(2, 2, -2, -2);
    const QRect ink = inkBounds(panel.grab().toImage(), inside);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs(ink.center().x() - panel.rect().center().x()) <= 2,
             qPrintable(QString::number(ink.center().x())));
    QVERIFY2(qAbs(ink.center().y() - panel.rect().center().y()) <= 3,
             qPrintable(QString::number(ink.center().y())));

    QWidget cover(&panel);
    cover.setAutoFillBackground(true);
    cover.setGeometry(panel.rect().adjusted(4, 4, -4, -4));
    QVERIFY(inkBounds(panel.grab().toImage(), inside).isEmpty());
}

void TestCaptionPanel::captionIsAccessibleName()
{
    TCaptionPanel panel;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&panel);
    QVERIFY(iface);
    for (const QString &caption :
         {QStringLiteral("Erste Zeile"), QString(), QStringLiteral("Zweite Zeile")}) {
        panel.setCaption(caption);
        QCOMPARE(panel.caption(), caption);
        QCOMPARE(iface->text(QAccessible::Name), caption);
    }
}

QTEST_MAIN(TestCaptionPanel)
#include "tst_tcaptionpanel.moc"
