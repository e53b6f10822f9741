// What assistive technology is told of the form, and the credit line: legible in any scheme,
// its link found and pressed by mouse and by a screen reader.

#include "expected_texts.h"
#include "formfixture.h"
#include "linkink.h"
#include "quendrel_config.h"
#include "urlcatcher.h"
#include "wcag_contrast.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The accessible child of the panel through which each new message is announced.
QAccessibleInterface *notificationOf(QWidget *panel)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    for (int i = 0; i < iface->childCount(); ++i) {
        if (iface->child(i)->role() == QAccessible::Notification)
            return iface->child(i);
    }
    return nullptr;
}

} // namespace

class TestFormAccessibility : public QObject, private FormFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accessibleNamesAndRoles();
    void messageForAssistiveTechnology_data();
    void messageForAssistiveTechnology();
    void creditLineLink();
    void creditLinkFollowsPalette_data();
    void creditLinkFollowsPalette();
    void creditLinkAccessible();
};

void TestFormAccessibility::init()
{
    createForm();
}

void TestFormAccessibility::cleanup()
{
    destroyForm();
}

// Screen readers take a frame for a window of its own and ignore focus inside it, and they
// announce a notification, with the text of its labels, each time it appears.
void TestFormAccessibility::accessibleNamesAndRoles()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quendrel"));
    QVERIFY(window->state().active);
    QCOMPARE(accessibleName(edEmail), QStringLiteral("Email-Adresse"));
    QCOMPARE(accessibleName(memoResult), QStringLiteral("Ergebnis"));
    QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(pnlMsg);
    QCOMPARE(panel->role(), QAccessible::Grouping);
    QCOMPARE(panel->childCount(), 5);

    QAccessibleInterface *notification = notificationOf(pnlMsg);
    QVERIFY(notification);
    QCOMPARE(notification->childCount(), 1);
    QCOMPARE(notification->child(0)->role(), QAccessible::StaticText);
}

void TestFormAccessibility::messageForAssistiveTechnology_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("encode");
    QTest::addColumn<QString>("message");

    // One session, step by step: each row replays the steps before it.
    QTest::newRow("opening") << "" << false << shownText(expected_text::AddressIncomplete);
    QTest::newRow("bad character") << "+" << false << shownText(expected_text::AddressBadChars);
    QTest::newRow("deleted") << "+\b" << false << shownText(expected_text::AddressMissing);
    QTest::newRow("valid") << "+\ba@b.cd" << false << shownText(expected_text::AddressValid);
    QTest::newRow("encoded") << "+\ba@b.cd" << true << QString();
}

// The message line is the panel's accessible name and the text of its notification, which is
// hidden while there is no message.
void TestFormAccessibility::messageForAssistiveTechnology()
{
    QFETCH(QString, keys);
    QFETCH(bool, encode);
    QFETCH(QString, message);

    typeAddress(keys);
    if (encode)
        QTest::mouseClick(btnEncode, Qt::LeftButton);
    QCOMPARE(accessibleName(pnlMsg), message);
    QAccessibleInterface *notification = notificationOf(pnlMsg);
    QVERIFY(notification);
    const QString announced = notification->state().invisible
                                  ? QString()
                                  : notification->child(0)->text(QAccessible::Name);
    QCOMPARE(announced, message);
}

void TestFormAccessibility::creditLineLink()
{
    QCOMPARE(lblCopyright->textFormat(), Qt::RichText);
    QCOMPARE(lblCopyright->toolTip(), QString());
    QCOMPARE(lblCopyright->focusPolicy(), Qt::NoFocus);
    const QString html = lblCopyright->text();
    QCOMPARE(html.count(QStringLiteral("<p")), 1);
    QVERIFY(html.contains(QStringLiteral("align=\"center\"")));
    QVERIFY(html.contains(">" + QStringLiteral(QUENDREL_MAKER).toHtmlEscaped() + "</a>"));

    // Find the link by its blue ink and click it.
    const QRect blue = linkBlueBounds(lblCopyright->grab().toImage());
    QVERIFY2(blue.width() > 20, "the link is not drawn in blue");
    QVERIFY(qAbs(blue.center().x() - lblCopyright->width() / 2) < lblCopyright->width() / 4);

    const QUrl homepage(QStringLiteral(QUENDREL_HOMEPAGE));
    UrlCatcher catcher(homepage);
    QTest::mouseClick(lblCopyright, Qt::LeftButton, {}, blue.center());
    QCOMPARE(catcher.urls, QList<QUrl>{homepage});
}

void TestFormAccessibility::creditLinkFollowsPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<QColor>("expected");
    // qt6ct's "darker": the scheme's own link colour gives 4.1 : 1 on its window.
    QTest::newRow("dark scheme, link lightened")
        << QColor(0x22, 0x20, 0x20) << QColor(0x09, 0x86, 0xd3) << QColor();
    QTest::newRow("dark scheme, link legible as it is")
        << QColor(0x22, 0x20, 0x20) << QColor(0x8a, 0xb4, 0xf8) << QColor(0x8a, 0xb4, 0xf8);
    QTest::newRow("light scheme, pure blue")
        << QColor(0xef, 0xef, 0xef) << QColor(Qt::blue) << QColor(Qt::blue);
}

// The link takes the scheme's colour when the palette changes, at WCAG's 4.5 : 1 for text.
void TestFormAccessibility::creditLinkFollowsPalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, link);
    QFETCH(QColor, expected);

    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Link, link);
    form->setPalette(palette);

    const QRegularExpression colourPattern(QStringLiteral("<a [^>]*color:(#[0-9a-f]{6})"));
    const QRegularExpressionMatch match = colourPattern.match(lblCopyright->text());
    QVERIFY2(match.hasMatch(), qPrintable(lblCopyright->text()));
    const QColor shown(match.captured(1));
    if (expected.isValid())
        QCOMPARE(shown, expected);
    QVERIFY2(wcagContrast(shown, window) >= 4.5, qPrintable(shown.name()));
    QCOMPARE(shown.hslHue() / 10, link.hslHue() / 10);
}

// The credit line shows its runs to assistive technology, the maker's name as the one link,
// which opens the web site when pressed.
void TestFormAccessibility::creditLinkAccessible()
{
    QAccessibleInterface *credit = QAccessible::queryAccessibleInterface(lblCopyright);
    QVERIFY(credit->text(QAccessible::Name).contains(QStringLiteral(QUENDREL_MAKER)));
    QList<QAccessibleInterface *> links;
    for (int i = 0; i < credit->childCount(); ++i) {
        if (credit->child(i)->role() == QAccessible::Link)
            links.append(credit->child(i));
    }
    QCOMPARE(links.size(), 1);
    QAccessibleInterface *link = links.first();
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral(QUENDREL_MAKER));

    const QUrl homepage(QStringLiteral(QUENDREL_HOMEPAGE));
    UrlCatcher catcher(homepage);
    QVERIFY(link->actionInterface());
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(catcher.urls, QList<QUrl>{homepage});
}

QTEST_MAIN(TestFormAccessibility)
#include "tst_formaccessibility.moc"
