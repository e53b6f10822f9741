#include "tcheckbox.h"
#include "waitscale.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The option's size in the window: far wider than its caption.
constexpr QSize OptionSize(313, 17);

QRect qtClickRect(const QCheckBox &box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    return box.style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, &box);
}

} // namespace

class TestCheckBox : public QObject
{
    Q_OBJECT

private slots:
    void clickToggles_data();
    void clickToggles();
};

void TestCheckBox::clickToggles_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("outsideQtsClickRect");
    QTest::addColumn<bool>("toggles");

    const int middle = OptionSize.height() / 2;
    QTest::newRow("indicator") << QPoint(6, middle) << false << true;
    QTest::newRow("right of the caption")
        << QPoint(OptionSize.width() - 20, middle) << true << true;
    QTest::newRow("bottom-right corner")
        << QPoint(OptionSize.width() - 1, OptionSize.height() - 1) << true << true;
    QTest::newRow("beyond the right edge")
        << QPoint(OptionSize.width() + 2, middle) << true << false;
    QTest::newRow("below the rectangle")
        << QPoint(OptionSize.width() / 2, OptionSize.height() + 2) << true << false;
}

// Press and release where a user clicks; the release inside the box toggles it, as on the
// platform, and one outside its rectangle does not.
void TestCheckBox::clickToggles()
{
    QFETCH(QPoint, at);
    QFETCH(bool, outsideQtsClickRect);
    QFETCH(bool, toggles);

    // A caption far shorter than the box in any font.
    TCheckBox box(QStringLiteral("Link-Text"));
    box.resize(OptionSize);
    box.setChecked(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, test_wait::scaledWait()));
    QCOMPARE(!qtClickRect(box).contains(at), outsideQtsClickRect);

    QTest::mouseClick(&box, Qt::LeftButton, {}, at);
    QCOMPARE(box.isChecked(), !toggles);
    QTest::mouseClick(&box, Qt::LeftButton, {}, at);
    QVERIFY(box.isChecked());
}

QTEST_MAIN(TestCheckBox)
#include "tst_tcheckbox.moc"
