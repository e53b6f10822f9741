#include "tformmain.h"

#include "resource_strings.h"
#include "resource_text.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Written out independently of the encoding core.
QString references(const QString &address)
{
    QString out;
    for (QChar c : address)
        out += QStringLiteral("&#%1;").arg(c.unicode());
    return out;
}

QString anchorFor(const QString &address, bool addressAsText)
{
    const QString encoded = references(address);
    return QStringLiteral("<A HREF=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;") + encoded +
           QStringLiteral("\">") + (addressAsText ? encoded : QStringLiteral("LINK-TEXT")) +
           QStringLiteral("</A>");
}

// Like QTest::keyClicks, also for characters beyond ASCII.
void typeInto(QWidget *widget, const QString &keys)
{
    for (QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Receives the links that the credit line hands to the desktop services.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

class TestFormMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowState();
    void opensCentredWithWindowFont();
    void checkWhileEntering_data();
    void checkWhileEntering();
    void charactersBeyondTheAllowedSet_data();
    void charactersBeyondTheAllowedSet();
    void encode_data();
    void encode();
    void transitionsAfterEncode_data();
    void transitionsAfterEncode();
    void rebuildShowsStartOfResult();
    void optionClick_data();
    void optionClick();
    void enterAndAccessKeys_data();
    void enterAndAccessKeys();
    void enterInResultBoxAddsLineBreak();
    void buttonsPressedByEnterAndSpace_data();
    void buttonsPressedByEnterAndSpace();
    void copyTakesWholeEditedText();
    void copyEnabledExactlyWhenResultNotEmpty();
    void tabOrder();
    void layoutRule_data();
    void layoutRule();
    void maximisedFollowsLayoutRule();
    void showingAgainKeepsResult();
    void accessibleNames();
    void creditLineLink();

private:
    void typeAddress(const QString &keys) { typeInto(edEmail, keys); }
    void encodeAddress(const QString &address, bool addressAsText);
    bool resultShown() const { return memoResult->isVisible(); }

    std::unique_ptr<TformMain> form;
    QLabel *lblEmail = nullptr;
    QLineEdit *edEmail = nullptr;
    QPushButton *btnEncode = nullptr;
    QWidget *pnlMsg = nullptr;
    QLabel *lblResult = nullptr;
    QPlainTextEdit *memoResult = nullptr;
    QPushButton *btnCopy = nullptr;
    QCheckBox *cbAddressInLink = nullptr;
    QLabel *lblCopyright = nullptr;
};

// Like many desktop themes, dim the selection of widgets without focus.
void TestFormMain::initTestCase()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 200, 200));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(palette);
}

void TestFormMain::init()
{
    form = std::make_unique<TformMain>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    lblEmail = form->findChild<QLabel *>("lblEmail");
    edEmail = form->findChild<QLineEdit *>("edEmail");
    btnEncode = form->findChild<QPushButton *>("btnEncode");
    pnlMsg = form->findChild<QWidget *>("pnlMsg");
    lblResult = form->findChild<QLabel *>("lblResult");
    memoResult = form->findChild<QPlainTextEdit *>("memoResult");
    btnCopy = form->findChild<QPushButton *>("btnCopy");
    cbAddressInLink = form->findChild<QCheckBox *>("cbAddressInLink");
    lblCopyright = form->findChild<QLabel *>("lblCopyright");
    QVERIFY(lblEmail && edEmail && btnEncode && pnlMsg && lblResult && memoResult && btnCopy &&
            cbAddressInLink && lblCopyright);
    QCOMPARE(lblResult->parentWidget(), pnlMsg);
    QCOMPARE(memoResult->parentWidget(), pnlMsg);
    QCOMPARE(btnCopy->parentWidget(), pnlMsg);
}

void TestFormMain::cleanup()
{
    form.reset();
}

void TestFormMain::encodeAddress(const QString &address, bool addressAsText)
{
    cbAddressInLink->setChecked(addressAsText);
    typeAddress(address);
    QVERIFY(btnEncode->isEnabled());
    QTest::mouseClick(btnEncode, Qt::LeftButton);
    QVERIFY(resultShown());
}

void TestFormMain::firstShowState()
{
    QCOMPARE(form->objectName(), QStringLiteral("formMain"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Quendrel"));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(edEmail->text(), QString());
    QVERIFY(cbAddressInLink->isChecked());
    QVERIFY(!lblResult->isVisible());
    QVERIFY(!memoResult->isVisible());
    QVERIFY(!btnCopy->isVisible());
    QVERIFY(!btnEncode->isEnabled());
    QCOMPARE(pnlMsg->property("caption").toString(), resourceText(quendrel::SAddressIncomplete));
    QCOMPARE(memoResult->toPlainText(), QString());
    QTRY_COMPARE(QApplication::focusWidget(), edEmail);

    QCOMPARE(lblEmail->text(), QStringLiteral("Email-Adresse"));
    QCOMPARE(btnEncode->text(), QStringLiteral("Ko&dieren"));
    QCOMPARE(lblResult->text(), QStringLiteral("Ergebnis"));
    QCOMPARE(btnCopy->text(), QStringLiteral("&Kopieren"));
    QCOMPARE(cbAddressInLink->text(),
             QStringLiteral("Email-Adresse als Text für den Link benutzen"));
    QCOMPARE(lblEmail->focusPolicy(), Qt::NoFocus);
    QCOMPARE(lblResult->focusPolicy(), Qt::NoFocus);
}

void TestFormMain::opensCentredWithWindowFont()
{
    QCOMPARE(form->size(), QSize(528, 189));
    QCOMPARE(form->minimumSize(), QSize(0, 0));
    const QRect available = form->screen()->availableGeometry();
    QVERIFY(qAbs(form->geometry().center().x() - available.center().x()) <= 1);
    QVERIFY(qAbs(form->geometry().center().y() - available.center().y()) <= 1);

    // The specified face, or its TrueType successor where the system offers it only too large.
    const QStringList faces{QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")};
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
        QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(control->objectName()));
}

void TestFormMain::checkWhileEntering_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("encodeEnabled");

    QTest::newRow("first character replaces opening message")
        << "+" << resourceText(quendrel::SAddressBadChars) << false;
    QTest::newRow("deleting the whole address")
        << "a\b" << resourceText(quendrel::SAddressMissing) << false;
    QTest::newRow("umlaut typed") << "jö@b.de" << resourceText(quendrel::SAddressBadChars) << false;
    QTest::newRow("no full stop after at-sign")
        << "abc@def" << resourceText(quendrel::SAddressIncomplete) << false;
    QTest::newRow("valid address") << "abc@def.gh" << resourceText(quendrel::SAddressValid) << true;
}

void TestFormMain::checkWhileEntering()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(bool, encodeEnabled);

    typeAddress(keys);
    QCOMPARE(pnlMsg->property("caption").toString(), message);
    QCOMPARE(btnEncode->isEnabled(), encodeEnabled);
    QVERIFY(!resultShown());
}

void TestFormMain::charactersBeyondTheAllowedSet_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("Latin-1 umlaut") << QStringLiteral("ä@b.de");
    QTest::newRow("euro sign, beyond Latin-1") << QStringLiteral("a€@b.de");
    QTest::newRow("emoji as surrogate pair") << QStringLiteral("a\U0001F600@b.de");
    QTest::newRow("lone surrogate")
        << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("@b.de");
    QTest::newRow("tab") << QStringLiteral("a\tb@c.de");
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b@c.de");
    QTest::newRow("Latin-1 non-breaking space") << QStringLiteral("a\u00A0b@c.de");
}

// The field's text reaches the check byte for byte; nothing outside the set slips through.
void TestFormMain::charactersBeyondTheAllowedSet()
{
    QFETCH(QString, address);

    edEmail->setText(address);
    QCOMPARE(edEmail->text(), address);
    QCOMPARE(pnlMsg->property("caption").toString(), resourceText(quendrel::SAddressBadChars));
    QVERIFY(!btnEncode->isEnabled());
}

void TestFormMain::encode_data()
{
    QTest::addColumn<bool>("addressAsText");
    QTest::newRow("address as link text") << true;
    QTest::newRow("placeholder as link text") << false;
}

void TestFormMain::encode()
{
    QFETCH(bool, addressAsText);
    const QString address = QStringLiteral("a b@c.de ");

    encodeAddress(address, addressAsText);
    const QString expected = anchorFor(address, addressAsText);
    QCOMPARE(memoResult->toPlainText(), expected);
    QVERIFY(lblResult->isVisible());
    QVERIFY(btnCopy->isVisible());
    QVERIFY(memoResult->isEnabled());
    QCOMPARE(pnlMsg->property("caption").toString(), QString());
    QVERIFY(btnCopy->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), btnCopy);

    const QTextCursor cursor = memoResult->textCursor();
    if (addressAsText) {
        QVERIFY(!cursor.hasSelection());
    } else {
        QCOMPARE(cursor.selectedText(), QStringLiteral("LINK-TEXT"));
        QCOMPARE(cursor.selectionStart(), expected.indexOf(QStringLiteral("LINK-TEXT")));
        // The selection stays painted in the highlight colour while Copy has the focus.
        const QColor highlight = memoResult->palette().color(QPalette::Active, QPalette::Highlight);
        const QImage shot = memoResult->grab().toImage();
        int highlighted = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                highlighted += shot.pixelColor(x, y) == highlight;
        QVERIFY2(highlighted > 50, qPrintable(QString::number(highlighted)));
    }
}

void TestFormMain::transitionsAfterEncode_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("result");

    const QString address = QStringLiteral("a@b.cd");
    QTest::newRow("keystroke keeping it valid rebuilds at once")
        << "e" << QString() << true << anchorFor(QStringLiteral("a@b.cde"), true);
    QTest::newRow("trailing space keeps it valid")
        << " " << QString() << true << anchorFor(QStringLiteral("a@b.cd "), true);
    QTest::newRow("keystroke making it invalid hides, text stays")
        << "+" << resourceText(quendrel::SAddressBadChars) << false << anchorFor(address, true);
    QTest::newRow("deleting the address")
        << "\b\b\b\b\b\b" << resourceText(quendrel::SAddressMissing) << false
        << anchorFor(QStringLiteral("a@b.c"), true);
    QTest::newRow("valid again stays hidden until Encode")
        << "+\b" << resourceText(quendrel::SAddressValid) << false << anchorFor(address, true);
}

void TestFormMain::transitionsAfterEncode()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, result);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    edEmail->setFocus();
    typeAddress(keys);
    QCOMPARE(pnlMsg->property("caption").toString(), message);
    QCOMPARE(resultShown(), shown);
    QCOMPARE(lblResult->isVisible(), shown);
    QCOMPARE(btnCopy->isVisible(), shown);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(btnEncode->isEnabled(), message != resourceText(quendrel::SAddressBadChars) &&
                                         message != resourceText(quendrel::SAddressMissing));
}

void TestFormMain::rebuildShowsStartOfResult()
{
    encodeAddress(QString(60, QLatin1Char('x')) + QStringLiteral("@example.org"), true);
    QScrollBar *scrollBar = memoResult->verticalScrollBar();
    QVERIFY(scrollBar->maximum() > 0);
    scrollBar->setValue(scrollBar->maximum());
    memoResult->moveCursor(QTextCursor::End);

    edEmail->setFocus();
    typeAddress(QStringLiteral("g"));
    QCOMPARE(scrollBar->value(), 0);
    QCOMPARE(memoResult->textCursor().position(), 0);
}

void TestFormMain::optionClick_data()
{
    QTest::addColumn<bool>("encodeFirst");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("selected");

    const QString address = QStringLiteral("x@y.zz");
    QTest::newRow("result showing: rebuilt with placeholder selected")
        << true << QString() << anchorFor(address, false) << "LINK-TEXT";
    QTest::newRow("result hidden: only the same message")
        << false << resourceText(quendrel::SAddressValid) << QString() << QString();
}

void TestFormMain::optionClick()
{
    QFETCH(bool, encodeFirst);
    QFETCH(QString, message);
    QFETCH(QString, result);
    QFETCH(QString, selected);

    typeAddress(QStringLiteral("x@y.zz"));
    if (encodeFirst)
        QTest::mouseClick(btnEncode, Qt::LeftButton);
    QTest::mouseClick(cbAddressInLink, Qt::LeftButton);
    QVERIFY(!cbAddressInLink->isChecked());
    QCOMPARE(pnlMsg->property("caption").toString(), message);
    QCOMPARE(resultShown(), encodeFirst);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(memoResult->textCursor().selectedText(), selected);

    QTest::mouseClick(cbAddressInLink, Qt::LeftButton);
    QCOMPARE(memoResult->toPlainText(),
             encodeFirst ? anchorFor(QStringLiteral("x@y.zz"), true) : QString());
}

void TestFormMain::enterAndAccessKeys_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("encodes");

    const QString valid = QStringLiteral("a@b.cd");
    const QString invalid = QStringLiteral("a@b");
    QTest::newRow("Return in address field")
        << valid << "edEmail" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter in address field")
        << valid << "edEmail" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Return in address field, Encode disabled")
        << invalid << "edEmail" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Return on check box")
        << valid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Return on check box, Encode disabled")
        << invalid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+D") << valid << "edEmail" << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+D, Encode disabled")
        << invalid << "edEmail" << int(Qt::Key_D) << int(Qt::AltModifier) << false;
    QTest::newRow("Escape") << valid << "edEmail" << int(Qt::Key_Escape) << int(Qt::NoModifier)
                            << false;
}

void TestFormMain::enterAndAccessKeys()
{
    QFETCH(QString, address);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, encodes);

    typeAddress(address);
    const QString message = pnlMsg->property("caption").toString();
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QSignalSpy clicked(btnEncode, &QPushButton::clicked);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (encodes) {
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(resultShown());
        QCOMPARE(memoResult->toPlainText(), anchorFor(address, true));
    } else {
        // An access key would press the button at once and release it later.
        QVERIFY(!btnEncode->isDown());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!resultShown());
        QCOMPARE(pnlMsg->property("caption").toString(), message);
    }
    QVERIFY(form->isVisible());
}

void TestFormMain::enterInResultBoxAddsLineBreak()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    QSignalSpy clicked(btnEncode, &QPushButton::clicked);
    QTest::keyClick(memoResult, Qt::Key_Return);
    QCOMPARE(memoResult->toPlainText(), anchorFor(QStringLiteral("a@b.cd"), true) + "\n");
    QCOMPARE(clicked.count(), 0);
    QVERIFY(btnCopy->isEnabled());
}

void TestFormMain::buttonsPressedByEnterAndSpace_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Return on Copy") << "btnCopy" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space on Copy") << "btnCopy" << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Alt+K") << "btnCopy" << int(Qt::Key_K) << int(Qt::AltModifier);
    QTest::newRow("Return on Encode") << "btnEncode" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Space on Encode") << "btnEncode" << int(Qt::Key_Space) << int(Qt::NoModifier);
}

// With the result edited by hand, Copy takes the edit and Encode overwrites it.
void TestFormMain::buttonsPressedByEnterAndSpace()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    QTest::keyClicks(memoResult, QStringLiteral(" edited"));
    const QString edited = memoResult->toPlainText();
    QGuiApplication::clipboard()->clear();
    auto *target = form->findChild<QPushButton *>(button);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (target == btnCopy) {
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), edited);
        QCOMPARE(memoResult->toPlainText(), edited);
    } else {
        QCOMPARE(memoResult->toPlainText(), anchorFor(QStringLiteral("a@b.cd"), true));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
}

void TestFormMain::copyTakesWholeEditedText()
{
    encodeAddress(QStringLiteral("k@l.mn"), false);
    QTest::keyClicks(memoResult, QStringLiteral("Schreib mir"));
    QCOMPARE(memoResult->toPlainText(),
             anchorFor(QStringLiteral("k@l.mn"), false).replace("LINK-TEXT", "Schreib mir"));
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(btnCopy, Qt::LeftButton);
    const QString whole = memoResult->toPlainText();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasText());
    QCOMPARE(mime->text(), whole);
    QCOMPARE(memoResult->textCursor().selectionStart(), 0);
    QCOMPARE(memoResult->textCursor().selectionEnd(), whole.size());
}

void TestFormMain::copyEnabledExactlyWhenResultNotEmpty()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    QVERIFY(btnCopy->isEnabled());
    memoResult->setFocus();
    memoResult->selectAll();
    QTest::keyClick(memoResult, Qt::Key_Delete);
    QCOMPARE(memoResult->toPlainText(), QString());
    QVERIFY(!btnCopy->isEnabled());
    QTest::keyClicks(memoResult, QStringLiteral("x"));
    QVERIFY(btnCopy->isEnabled());
    QTest::keyClick(memoResult, Qt::Key_Backspace);
    QVERIFY(!btnCopy->isEnabled());

    edEmail->setFocus();
    typeAddress(QStringLiteral("e"));
    QCOMPARE(memoResult->toPlainText(), anchorFor(QStringLiteral("a@b.cde"), true));
    QVERIFY(btnCopy->isEnabled());
}

void TestFormMain::tabOrder()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    edEmail->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edEmail);
    for (const char *next : {"btnEncode", "memoResult", "btnCopy", "cbAddressInLink", "edEmail"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    // The result box takes Tab as a move, not as text.
    QVERIFY(!memoResult->toPlainText().contains('\t'));
}

void TestFormMain::layoutRule_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("encodeLeft");
    QTest::addColumn<int>("copyLeft");
    QTest::addColumn<int>("editWidth");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("memoWidth");
    QTest::addColumn<int>("panelHeight");
    QTest::addColumn<int>("memoHeight");

    QTest::newRow("stored size") << QSize(528, 189) << 416 << 408 << 313 << 513 << 313 << 109 << 93;
    QTest::newRow("wider by 100") << QSize(628, 189) << 516 << 508 << 413 << 613 << 413 << 109
                                  << 93;
    QTest::newRow("taller by 50") << QSize(528, 239) << 416 << 408 << 313 << 513 << 313 << 159
                                  << 143;
    QTest::newRow("narrower and lower")
        << QSize(400, 150) << 288 << 280 << 185 << 385 << 185 << 70 << 54;
    QTest::newRow("too small: limited to zero")
        << QSize(100, 50) << 0 << 0 << 0 << 85 << 0 << 0 << 0;
}

void TestFormMain::layoutRule()
{
    QFETCH(QSize, client);
    QFETCH(int, encodeLeft);
    QFETCH(int, copyLeft);
    QFETCH(int, editWidth);
    QFETCH(int, panelWidth);
    QFETCH(int, memoWidth);
    QFETCH(int, panelHeight);
    QFETCH(int, memoHeight);

    encodeAddress(QStringLiteral("a@b.cd"), true);
    form->resize(client);
    QTRY_COMPARE(form->size(), client);

    QCOMPARE(btnEncode->geometry(), QRect(encodeLeft, 8, 97, 21));
    QCOMPARE(btnCopy->geometry(), QRect(copyLeft, 8, 97, 21));
    QCOMPARE(edEmail->geometry(), QRect(96, 8, editWidth, 21));
    QCOMPARE(pnlMsg->geometry(), QRect(8, 60, panelWidth, panelHeight));
    QCOMPARE(memoResult->geometry(), QRect(88, 8, memoWidth, memoHeight));
    QCOMPARE(cbAddressInLink->geometry(), QRect(96, 36, 313, 17));
    QCOMPARE(lblEmail->pos(), QPoint(16, 12));
    QCOMPARE(lblResult->pos(), QPoint(8, 8));
    QCOMPARE(lblCopyright->geometry(), QRect(0, client.height() - 15, client.width(), 15));
}

void TestFormMain::maximisedFollowsLayoutRule()
{
    form->showMaximized();
    QTRY_VERIFY(form->width() > 528);
    QCOMPARE(btnEncode->x(), form->width() - 112);
    QCOMPARE(pnlMsg->size(), QSize(form->width() - 15, form->height() - 80));
    QCOMPARE(lblCopyright->geometry(), QRect(0, form->height() - 15, form->width(), 15));
}

// Restoring from minimised shows the window again; the first-show sequence must not rerun.
void TestFormMain::showingAgainKeepsResult()
{
    encodeAddress(QStringLiteral("a@b.cd"), false);
    form->showMinimized();
    form->hide();
    form->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(resultShown());
    QCOMPARE(memoResult->toPlainText(), anchorFor(QStringLiteral("a@b.cd"), false));
    QCOMPARE(pnlMsg->property("caption").toString(), QString());
    QVERIFY(btnEncode->isEnabled());
}

void TestFormMain::accessibleNames()
{
    QCOMPARE(accessibleName(edEmail), QStringLiteral("Email-Adresse"));
    QCOMPARE(accessibleName(memoResult), QStringLiteral("Ergebnis"));
    QCOMPARE(accessibleName(pnlMsg), resourceText(quendrel::SAddressIncomplete));
    typeAddress(QStringLiteral("+"));
    QCOMPARE(accessibleName(pnlMsg), resourceText(quendrel::SAddressBadChars));
    QTest::keyClick(edEmail, Qt::Key_Backspace);
    QCOMPARE(accessibleName(pnlMsg), resourceText(quendrel::SAddressMissing));
    typeAddress(QStringLiteral("a@b.cd"));
    QCOMPARE(accessibleName(pnlMsg), resourceText(quendrel::SAddressValid));
    QTest::mouseClick(btnEncode, Qt::LeftButton);
    QCOMPARE(accessibleName(pnlMsg), QString());
}

void TestFormMain::creditLineLink()
{
    QCOMPARE(lblCopyright->textFormat(), Qt::RichText);
    QCOMPARE(lblCopyright->toolTip(), QString());
    QCOMPARE(lblCopyright->focusPolicy(), Qt::NoFocus);
    const QString html = lblCopyright->text();
    QCOMPARE(html.count(QStringLiteral("<p")), 1);
    QVERIFY(html.contains(QStringLiteral("align=\"center\"")));
    QVERIFY(html.contains(">" + QStringLiteral(QUENDREL_MAKER).toHtmlEscaped() + "</a>"));

    // Find the link by its blue ink and click it.
    const QImage shot = lblCopyright->grab().toImage();
    QRect blue;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 160 && c.red() < 90 && c.green() < 90)
                blue |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(blue.width() > 20, "the link is not drawn in blue");
    QVERIFY(qAbs(blue.center().x() - lblCopyright->width() / 2) < lblCopyright->width() / 4);

    UrlCatcher catcher;
    const QUrl homepage(QStringLiteral(QUENDREL_HOMEPAGE));
    QDesktopServices::setUrlHandler(homepage.scheme(), &catcher, "open");
    QTest::mouseClick(lblCopyright, Qt::LeftButton, {}, blue.center());
    QDesktopServices::unsetUrlHandler(homepage.scheme());
    QCOMPARE(catcher.urls, QList<QUrl>{homepage});
}

QTEST_MAIN(TestFormMain)
#include "tst_tformmain.moc"
