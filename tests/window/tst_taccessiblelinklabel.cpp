#include "linkink.h"
#include "taccessiblelinklabel.h"
#include "urlcatcher.h"
#include "waitscale.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <memory>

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
    void init();
    void cleanup();

    void runsAsChildren();
    void linkCoversItsInk();
    void onlyTheLinkCanBePressed();

private:
    QAccessibleInterface *accessibleLabel() const;
    QAccessibleInterface *accessibleLink() const;
    /// Where \a part is drawn, in the label's coordinates.
    QRect drawnArea(QAccessibleInterface *part) const;

    std::unique_ptr<QLabel> label;
};

void TestAccessibleLinkLabel::initTestCase()
{
    QAccessible::installFactory(linkLabelFactory);
}

void TestAccessibleLinkLabel::init()
{
    label = std::make_unique<QLabel>();
    label->setTextFormat(Qt::RichText);
    label->setText(creditHtml());
    label->resize(400, 20);
    label->show();
    QVERIFY(QTest::qWaitForWindowExposed(label.get(), test_wait::scaledWait()));
}

void TestAccessibleLinkLabel::cleanup()
{
    label.reset();
}

QAccessibleInterface *TestAccessibleLinkLabel::accessibleLabel() const
{
    return QAccessible::queryAccessibleInterface(label.get());
}

QAccessibleInterface *TestAccessibleLinkLabel::accessibleLink() const
{
    for (int i = 0; i < accessibleLabel()->childCount(); ++i) {
        if (accessibleLabel()->child(i)->role() == QAccessible::Link)
            return accessibleLabel()->child(i);
    }
    return nullptr;
}

QRect TestAccessibleLinkLabel::drawnArea(QAccessibleInterface *part) const
{
    return {label->mapFromGlobal(part->rect().topLeft()), part->rect().size()};
}

// Flat review reads the label run by run, the link placed where it is drawn, which opens its
// address when pressed.
void TestAccessibleLinkLabel::runsAsChildren()
{
    QAccessibleInterface *credit = accessibleLabel();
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

    const QImage shot = label->grab().toImage();
    const auto bluePixels = [&](QAccessibleInterface *part) {
        return linkBluePixels(shot, drawnArea(part));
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

// A screen reader's pointer review and a magnifier's tracking take the link where its area
// says: it spans the ink from the first letter's left edge to the last letter's right edge, on
// the line where the ink is drawn.
void TestAccessibleLinkLabel::linkCoversItsInk()
{
    QVERIFY(accessibleLink());
    const QRect ink = linkBlueBounds(label->grab().toImage());
    QVERIFY(!ink.isEmpty());
    const QRect area = drawnArea(accessibleLink());
    const auto span = [](QRect r) { return QStringLiteral("%1..%2").arg(r.left()).arg(r.right()); };
    const QString where = "ink " + span(ink) + ", link area " + span(area);
    QVERIFY2(area.left() <= ink.left() && area.right() >= ink.right(), qPrintable(where));
    QVERIFY(area.contains(ink.center()));
}

// The plain runs offer no action at all: a screen reader would announce them as clickable.
void TestAccessibleLinkLabel::onlyTheLinkCanBePressed()
{
    int plainRuns = 0;
    for (int i = 0; i < accessibleLabel()->childCount(); ++i) {
        QAccessibleInterface *part = accessibleLabel()->child(i);
        if (part->role() == QAccessible::Link) {
            QVERIFY(part->actionInterface());
            continue;
        }
        ++plainRuns;
        QVERIFY2(!part->actionInterface(), qPrintable(part->text(QAccessible::Name)));
        QVERIFY(!part->state().linked);
    }
    QCOMPARE(plainRuns, 2);
}

QTEST_MAIN(TestAccessibleLinkLabel)
#include "tst_taccessiblelinklabel.moc"
