#include "taccessiblelinklabel.h"
#include "urlcatcher.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

const QUrl Homepage(QStringLiteral("https://maker.example.org/"));
const QString LinkText = QStringLiteral("Maker & Co");

// A credit line as the window draws one: centred text, one link in pure blue in the middle.
QString creditHtml()
{
    return QStringLiteral("<p align=\"center\">2026 <a href=\"%1\" style=\"color:#0000ff\">%2</a>, "
                          "Lübeck</p>")
        .arg(Homepage.toString(), LinkText.toHtmlEscaped());
}

bool isLinkBlue(QColor c)
{
    return c.blue() > 160 && c.red() < 90 && c.green() < 90;
}

// The interface under test for every label that shows a link, Qt's own for the rest.
QAccessibleInterface *linkLabelFactory(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (className == QLatin1String("QLabel") && label && TAccessibleLinkLabel::hasLink(label))
        return new TAccessibleLinkLabel(label);
    return nullptr;
}

} // namespace

class TestAccessibleLinkLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsAsChildren();
};

void TestAccessibleLinkLabel::initTestCase()
{
    QAccessible::installFactory(linkLabelFactory);
}

// Flat review reads the label run by run, the link placed where it is drawn, which opens its
// address when pressed.
void TestAccessibleLinkLabel::runsAsChildren()
{
    QLabel label;
    label.setTextFormat(Qt::RichText);
    label.setText(creditHtml());
    label.resize(400, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    QAccessibleInterface *credit = QAccessible::queryAccessibleInterface(&label);
    QCOMPARE(credit->text(QAccessible::Name), QStringLiteral("2026 Maker & Co, Lübeck"));
    QList<QAccessibleInterface *> links;
    QAccessibleInterface *before = nullptr;
    for (int i = 0; i < credit->childCount(); ++i) {
        QAccessibleInterface *part = credit->child(i);
        QCOMPARE(credit->indexOfChild(part), i);
        QCOMPARE(part->parent(), credit);
        if (part->role() == QAccessible::Link)
            links.append(part);
        else if (links.isEmpty())
            before = part;
    }
    QCOMPARE(links.size(), 1);
    QAccessibleInterface *link = links.first();
    QCOMPARE(link->text(QAccessible::Name), LinkText);
    QVERIFY(link->state().linked);
    QCOMPARE(credit->childAt(link->rect().center().x(), link->rect().center().y()), link);

    const QImage shot = label.grab().toImage();
    const auto bluePixels = [&](QAccessibleInterface *part) {
        const QRect area = QRect(label.mapFromGlobal(part->rect().topLeft()), part->rect().size())
                               .intersected(shot.rect());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += isLinkBlue(shot.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    QVERIFY2(bluePixels(link) > link->rect().width(), "the link is not placed over its ink");
    if (!before)
        QFAIL("no text before the link");
    QCOMPARE(bluePixels(before), 0);

    UrlCatcher catcher(Homepage);
    QVERIFY(link->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(catcher.urls, QList<QUrl>{Homepage});
}

QTEST_MAIN(TestAccessibleLinkLabel)
#include "tst_taccessiblelinklabel.moc"
