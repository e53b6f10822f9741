#include "formfixture.h"
#include "linkink.h"
#include "quendrel_config.h"
#include "waitscale.h"

#include "expected_texts.h"
#include "urlcatcher.h"
#include "wcag_contrast.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QUrl>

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

class TestFormMain : public QObject, private FormFixture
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
    void resultBoxKeepsItsScrollBar();
    void encodeIsTheDefaultButton();
    void optionClick_data();
    void optionClick();
    void enterAndAccessKeys_data();
    void enterAndAccessKeys();
    void enterInResultBoxAddsLineBreak();
    void undoInResultBoxKeepsToUserEdits();
    void buttonsPressedByEnterAndSpace_data();
    void buttonsPressedByEnterAndSpace();
    void copyTakesWholeEditedText();
    void copyEnabledExactlyWhenResultNotEmpty();
    void tabOrder();
    void storedLayout();
    void resizeKeepsMargins_data();
    void resizeKeepsMargins();
    void maximiseAndRestore();
    void showingAgainKeepsResult_data();
    void showingAgainKeepsResult();
    void accessibleNamesAndRoles();
    void messageForAssistiveTechnology_data();
    void messageForAssistiveTechnology();
    void creditLineLink();
    void creditLinkFollowsPalette_data();
    void creditLinkFollowsPalette();
    void altChordsTypeNothing_data();
    void altChordsTypeNothing();
    void accessKeysFromTheFields_data();
    void accessKeysFromTheFields();
    void typingStrangeCharacters_data();
    void typingStrangeCharacters();
    void pasteWhileResultShowing_data();
    void pasteWhileResultShowing();
    void copyGivesExactPlainText_data();
    void copyGivesExactPlainText();
    void creditLinkAccessible();

private:
    void encodeAddress(const QString &address, bool addressAsText);
    void verifyMarginsKept() const;
    void pasteIntoField(const QString &clip);
    void verifyFieldState(const QString &fieldHolds, const QString &message);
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
    createForm();
    QCOMPARE(lblResult->parentWidget(), pnlMsg);
    QCOMPARE(memoResult->parentWidget(), pnlMsg);
    QCOMPARE(btnCopy->parentWidget(), pnlMsg);
}

void TestFormMain::cleanup()
{
    destroyForm();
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
    QCOMPARE(shownMessage(), shownText(expected_text::AddressIncomplete));
    QCOMPARE(memoResult->toPlainText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edEmail, test_wait::scaledWait());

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

void TestFormMain::checkWhileEntering_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("encodeEnabled");

    QTest::newRow("first character replaces opening message")
        << "+" << shownText(expected_text::AddressBadChars) << false;
    QTest::newRow("deleting the whole address")
        << "a\b" << shownText(expected_text::AddressMissing) << false;
    QTest::newRow("umlaut typed") << "jö@b.de" << shownText(expected_text::AddressBadChars)
                                  << false;
    QTest::newRow("no full stop after at-sign")
        << "abc@def" << shownText(expected_text::AddressIncomplete) << false;
    QTest::newRow("valid address")
        << "abc@def.gh" << shownText(expected_text::AddressValid) << true;
}

void TestFormMain::checkWhileEntering()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(bool, encodeEnabled);

    typeAddress(keys);
    QCOMPARE(shownMessage(), message);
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
    QTest::newRow("NUL alone") << QString(QChar(0));
    QTest::newRow("umlaut alone") << QString::fromUtf8("ä");
    QTest::newRow("escape and delete") << QStringLiteral("\x1b"
                                                         "ab@cd.ef\x7f");
    QTest::newRow("vertical tab and form feed") << QStringLiteral("ab@cd.ef\v\f");
    QTest::newRow("next line, a C1 control") << QStringLiteral("ab@cd.ef") + QChar(0x85);
    // Their low bytes are '@' and '.': a conversion that drops the high byte makes this valid.
    QTest::newRow("letters beyond Latin-1 with low bytes of at-sign and full stop")
        << QString::fromUtf8("ab\u0140cd\u012eef");
    // Its surrogates end in the bytes of 'A' and 'a'.
    QTest::newRow("character beyond the BMP") << QStringLiteral("ab@cd.ef") + fromUcs4(0x20461);
    QTest::newRow("right-to-left mark") << QString::fromUtf8("\u200fab@cd.ef");
    QTest::newRow("right-to-left override") << QString::fromUtf8("ab@cd\u202e.ef");
}

// The field's text reaches the check byte for byte; nothing outside the set slips through.
void TestFormMain::charactersBeyondTheAllowedSet()
{
    QFETCH(QString, address);

    edEmail->setText(address);
    QCOMPARE(edEmail->text(), address);
    QCOMPARE(shownMessage(), shownText(expected_text::AddressBadChars));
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
    const QString expected = expectedAnchor(address, addressAsText);
    QCOMPARE(memoResult->toPlainText(), expected);
    QVERIFY(lblResult->isVisible());
    QVERIFY(btnCopy->isVisible());
    QVERIFY(memoResult->isEnabled());
    QCOMPARE(shownMessage(), QString());
    QVERIFY(btnCopy->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), btnCopy, test_wait::scaledWait());

    const QTextCursor cursor = memoResult->textCursor();
    if (addressAsText) {
        QVERIFY(!cursor.hasSelection());
    } else {
        QCOMPARE(cursor.selectedText(), shownText(expected_text::LinkText));
        QCOMPARE(cursor.selectionStart(), expected.indexOf(shownText(expected_text::LinkText)));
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
        << "e" << QString() << true << expectedAnchor(QStringLiteral("a@b.cde"), true);
    QTest::newRow("trailing space keeps it valid")
        << " " << QString() << true << expectedAnchor(QStringLiteral("a@b.cd "), true);
    QTest::newRow("keystroke making it invalid hides, text stays")
        << "+" << shownText(expected_text::AddressBadChars) << false
        << expectedAnchor(address, true);
    QTest::newRow("deleting the address")
        << "\b\b\b\b\b\b" << shownText(expected_text::AddressMissing) << false
        << expectedAnchor(QStringLiteral("a@b.c"), true);
    QTest::newRow("valid again stays hidden until Encode")
        << "+\b" << shownText(expected_text::AddressValid) << false
        << expectedAnchor(address, true);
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
    QCOMPARE(shownMessage(), message);
    QCOMPARE(resultShown(), shown);
    QCOMPARE(lblResult->isVisible(), shown);
    QCOMPARE(btnCopy->isVisible(), shown);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(btnEncode->isEnabled(), message != shownText(expected_text::AddressBadChars) &&
                                         message != shownText(expected_text::AddressMissing));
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

// The box shows its vertical scroll bar also while the anchor fits, as the stored layout has it.
void TestFormMain::resultBoxKeepsItsScrollBar()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    QScrollBar *scrollBar = memoResult->verticalScrollBar();
    QCOMPARE(scrollBar->maximum(), 0);
    QVERIFY(scrollBar->isVisible());
    QVERIFY(memoResult->viewport()->width() < memoResult->width() - scrollBar->width());
}

// Encode is drawn as the window's default button, with the outline the style gives one.
void TestFormMain::encodeIsTheDefaultButton()
{
    typeAddress(QStringLiteral("a@b.cd"));
    QVERIFY(btnEncode->isDefault());
    QVERIFY(!btnCopy->isDefault());
    const QImage asDefault = btnEncode->grab().toImage();
    btnEncode->setDefault(false);
    const QImage plain = btnEncode->grab().toImage();
    btnEncode->setDefault(true);
    QVERIFY2(asDefault != plain, "the default outline is not drawn");
}

void TestFormMain::optionClick_data()
{
    QTest::addColumn<bool>("encodeFirst");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("selected");

    const QString address = QStringLiteral("x@y.zz");
    QTest::newRow("result showing: rebuilt with placeholder selected")
        << true << QString() << expectedAnchor(address, false)
        << shownText(expected_text::LinkText);
    QTest::newRow("result hidden: only the same message")
        << false << shownText(expected_text::AddressValid) << QString() << QString();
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
    QCOMPARE(shownMessage(), message);
    QCOMPARE(resultShown(), encodeFirst);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(memoResult->textCursor().selectedText(), selected);

    QTest::mouseClick(cbAddressInLink, Qt::LeftButton);
    QCOMPARE(memoResult->toPlainText(),
             encodeFirst ? expectedAnchor(QStringLiteral("x@y.zz"), true) : QString());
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
    QTest::newRow("Shift+Return in address field")
        << valid << "edEmail" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Return on check box")
        << valid << "cbAddressInLink" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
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
    const QString message = shownMessage();
    auto *target = control(focus);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    QSignalSpy clicked(btnEncode, &QPushButton::clicked);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (encodes) {
        QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, test_wait::scaledWait());
        QVERIFY(resultShown());
        QCOMPARE(memoResult->toPlainText(), expectedAnchor(address, true));
    } else {
        // An access key would press the button at once and release it later.
        QVERIFY(!btnEncode->isDown());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!resultShown());
        QCOMPARE(shownMessage(), message);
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
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cd"), true) + "\n");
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
    auto *target = qobject_cast<QPushButton *>(control(button));
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (target == btnCopy) {
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), edited,
                                  test_wait::scaledWait());
        QCOMPARE(memoResult->toPlainText(), edited);
    } else {
        QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cd"), true));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }
}

// Undo takes back what the user typed into the box, never a rebuild: the result for an earlier
// address must not come back.
void TestFormMain::undoInResultBoxKeepsToUserEdits()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    QTest::keyClick(edEmail, Qt::Key_E);
    const QString rebuilt = expectedAnchor(QStringLiteral("a@b.cde"), true);
    QCOMPARE(memoResult->toPlainText(), rebuilt);

    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    QTest::keyClicks(memoResult, QStringLiteral("x"));
    QCOMPARE(memoResult->toPlainText(), rebuilt + "x");
    QTest::keyClick(memoResult, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoResult->toPlainText(), rebuilt);
    QTest::keyClick(memoResult, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memoResult->toPlainText(), rebuilt);
    QVERIFY(!memoResult->document()->isUndoAvailable());
}

void TestFormMain::copyTakesWholeEditedText()
{
    encodeAddress(QStringLiteral("k@l.mn"), false);
    QTest::keyClicks(memoResult, QStringLiteral("Schreib mir"));
    QCOMPARE(memoResult->toPlainText(),
             expectedAnchor(QStringLiteral("k@l.mn"), false)
                 .replace(shownText(expected_text::LinkText), QStringLiteral("Schreib mir")));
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
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(QStringLiteral("a@b.cde"), true));
    QVERIFY(btnCopy->isEnabled());
}

void TestFormMain::tabOrder()
{
    encodeAddress(QStringLiteral("a@b.cd"), true);
    edEmail->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edEmail, test_wait::scaledWait());
    for (const char *next : {"btnEncode", "memoResult", "btnCopy", "cbAddressInLink", "edEmail"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
    }
    // The result box takes Tab as a move, not as text.
    QVERIFY(!memoResult->toPlainText().contains('\t'));
}

// Also run with QT_SCALE_FACTOR=2: the window then draws with twice the device pixels, and
// the layout stays the same in logical pixels.
void TestFormMain::storedLayout()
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

void TestFormMain::resizeKeepsMargins_data()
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
void TestFormMain::resizeKeepsMargins()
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

void TestFormMain::maximiseAndRestore()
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

void TestFormMain::showingAgainKeepsResult_data()
{
    QTest::addColumn<bool>("minimise");

    QTest::newRow("minimised and restored") << true;
    QTest::newRow("hidden and shown") << false;
}

// Qt shows the window again on restoring it; the first-show sequence must not rerun, and the
// result, its marked placeholder and the layout stay as they were.
void TestFormMain::showingAgainKeepsResult()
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
void TestFormMain::verifyMarginsKept() const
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

// Screen readers take a frame for a window of its own and ignore focus inside it, and they
// announce a notification, with the text of its labels, each time it appears.
void TestFormMain::accessibleNamesAndRoles()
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

void TestFormMain::messageForAssistiveTechnology_data()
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
void TestFormMain::messageForAssistiveTechnology()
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
    const QRect blue = linkBlueBounds(lblCopyright->grab().toImage());
    QVERIFY2(blue.width() > 20, "the link is not drawn in blue");
    QVERIFY(qAbs(blue.center().x() - lblCopyright->width() / 2) < lblCopyright->width() / 4);

    const QUrl homepage(QStringLiteral(QUENDREL_HOMEPAGE));
    UrlCatcher catcher(homepage);
    QTest::mouseClick(lblCopyright, Qt::LeftButton, {}, blue.center());
    QCOMPARE(catcher.urls, QList<QUrl>{homepage});
}

void TestFormMain::creditLinkFollowsPalette_data()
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
void TestFormMain::creditLinkFollowsPalette()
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

void TestFormMain::altChordsTypeNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");

    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    const QString incomplete = QStringLiteral("info@example.");
    const QString valid = QStringLiteral("info@example.org");
    // "typed": result hidden; "encoded": result showing; "emptied": result box emptied by hand.
    QTest::newRow("Alt+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "d" << alt;
    QTest::newRow("Alt+Shift+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "D" << altShift;
    QTest::newRow("Meta+D, Encode disabled")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_D) << "d" << int(Qt::MetaModifier);
    QTest::newRow("Alt+K, Copy hidden")
        << "typed" << valid << "edEmail" << int(Qt::Key_K) << "k" << alt;
    QTest::newRow("Alt+Shift+K, Copy hidden")
        << "typed" << valid << "edEmail" << int(Qt::Key_K) << "K" << altShift;
    QTest::newRow("Alt+F, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_F) << "f" << alt;
    QTest::newRow("Alt+Shift+F, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_F) << "F" << altShift;
    QTest::newRow("Alt+2, no access key")
        << "typed" << incomplete << "edEmail" << int(Qt::Key_2) << "2" << alt;
    QTest::newRow("Alt+K in the emptied result box, Copy disabled")
        << "emptied" << valid << "memoResult" << int(Qt::Key_K) << "k" << alt;
    QTest::newRow("Alt+Shift+K in the emptied result box, Copy disabled")
        << "emptied" << valid << "memoResult" << int(Qt::Key_K) << "K" << altShift;
    QTest::newRow("Alt+F in the result box, no access key")
        << "encoded" << valid << "memoResult" << int(Qt::Key_F) << "f" << alt;
    QTest::newRow("Alt+Shift+F in the result box, no access key")
        << "encoded" << valid << "memoResult" << int(Qt::Key_F) << "F" << altShift;
}

// An Alt chord that no enabled control takes changes nothing at all.
void TestFormMain::altChordsTypeNothing()
{
    QFETCH(QString, state);
    QFETCH(QString, address);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);

    typeAddress(address);
    if (state != QLatin1String("typed"))
        QTest::mouseClick(btnEncode, Qt::LeftButton);
    if (state == QLatin1String("emptied")) {
        memoResult->setFocus();
        memoResult->selectAll();
        QTest::keyClick(memoResult, Qt::Key_Delete);
        QVERIFY(!btnCopy->isEnabled());
    }
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    const QString field = edEmail->text();
    const QString result = memoResult->toPlainText();
    const QString message = shownMessage();
    const bool encodeEnabled = btnEncode->isEnabled();
    const bool copyEnabled = btnCopy->isEnabled();
    const bool shown = resultShown();
    QSignalSpy encodeClicked(btnEncode, &QPushButton::clicked);
    QSignalSpy copyClicked(btnCopy, &QPushButton::clicked);

    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edEmail->text(), field);
    QCOMPARE(memoResult->toPlainText(), result);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(btnEncode->isEnabled(), encodeEnabled);
    QCOMPARE(btnCopy->isEnabled(), copyEnabled);
    QCOMPARE(resultShown(), shown);
    QCOMPARE(encodeClicked.count(), 0);
    QCOMPARE(copyClicked.count(), 0);
}

void TestFormMain::accessKeysFromTheFields_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");

    QTest::newRow("Alt+D in the address field") << "edEmail" << int(Qt::Key_D) << "btnEncode";
    QTest::newRow("Alt+K in the address field") << "edEmail" << int(Qt::Key_K) << "btnCopy";
    QTest::newRow("Alt+D in the result box") << "memoResult" << int(Qt::Key_D) << "btnEncode";
    QTest::newRow("Alt+K in the result box") << "memoResult" << int(Qt::Key_K) << "btnCopy";
}

// With the result showing both buttons are enabled: their access keys press them.
void TestFormMain::accessKeysFromTheFields()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, button);

    const QString address = QStringLiteral("info@example.org");
    encodeAddress(address, true);
    auto *target = form->findChild<QWidget *>(focus);
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, test_wait::scaledWait());
    auto *pressed = form->findChild<QPushButton *>(button);
    QSignalSpy clicked(pressed, &QPushButton::clicked);
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(clicked.count(), 1, test_wait::scaledWait());
    QCOMPARE(edEmail->text(), address);
    QCOMPARE(memoResult->toPlainText(), expectedAnchor(address, true));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             pressed == btnCopy ? expectedAnchor(address, true) : QString());
}

void TestFormMain::pasteIntoField(const QString &clip)
{
    QGuiApplication::clipboard()->setText(clip);
    QCOMPARE(QGuiApplication::clipboard()->text(), clip);
    QTest::keyClick(edEmail, Qt::Key_V, Qt::ControlModifier);
}

void TestFormMain::verifyFieldState(const QString &fieldHolds, const QString &message)
{
    QCOMPARE(edEmail->text().size(), fieldHolds.size());
    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(btnEncode->isEnabled(), message == shownText(expected_text::AddressValid));
}

void TestFormMain::typingStrangeCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<QString>("message");

    const QString bad = shownText(expected_text::AddressBadChars);
    const QString valid = shownText(expected_text::AddressValid);
    const QString address = QStringLiteral("ab@cd.ef");

    QTest::newRow("umlaut") << QString::fromUtf8("mä@cd.ef") << QString::fromUtf8("mä@cd.ef")
                            << bad;
    QTest::newRow("character beyond the BMP")
        << address + fromUcs4(0x20461) << address + fromUcs4(0x20461) << bad;
    QTest::newRow("right-to-left mark")
        << address + QChar(0x200f) << address + QChar(0x200f) << bad;
    // These keys never put a character into the field.
    QTest::newRow("tab moves on") << address + u'\t' << address << valid;
    QTest::newRow("enter on an incomplete address")
        << QStringLiteral("ab@cd\n") << QStringLiteral("ab@cd")
        << shownText(expected_text::AddressIncomplete);
    QTest::newRow("control characters and NUL")
        << address + QChar(0x01) + QChar(0x1b) + QChar(0) << address << valid;
}

void TestFormMain::typingStrangeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, fieldHolds);
    QFETCH(QString, message);

    typeAddress(typed);
    verifyFieldState(fieldHolds, message);
    QVERIFY(memoResult->isHidden());
}

void TestFormMain::pasteWhileResultShowing_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("fieldHolds");
    QTest::addColumn<bool>("resultShown");
    QTest::addColumn<QString>("message");

    const QString longest = longestValidAddress();
    QTest::newRow("overlong valid paste rebuilds the result")
        << longest + QStringLiteral("xyz") << longest << true << QString();
    QTest::newRow("copied line rebuilds the result without its line break")
        << QStringLiteral("ab@cd.gh\r\n") << QStringLiteral("ab@cd.gh") << true << QString();
    QTest::newRow("tab hides the result")
        << QStringLiteral("ab@cd.ef\t") << QStringLiteral("ab@cd.ef\t") << false
        << shownText(expected_text::AddressBadChars);
}

// The field is selected whole, as a user does before pasting over an address.
void TestFormMain::pasteWhileResultShowing()
{
    QFETCH(QString, clip);
    QFETCH(QString, fieldHolds);
    QFETCH(bool, resultShown);
    QFETCH(QString, message);

    encodeAddress(QStringLiteral("ab@cd.ef"), true);
    const QString before = memoResult->toPlainText();

    edEmail->setFocus();
    edEmail->selectAll();
    pasteIntoField(clip);

    QCOMPARE(edEmail->text(), fieldHolds);
    QCOMPARE(shownMessage(), message);
    QCOMPARE(memoResult->isVisible(), resultShown);
    QCOMPARE(btnEncode->isEnabled(), resultShown);
    QCOMPARE(memoResult->toPlainText(), resultShown ? expectedAnchor(fieldHolds, true) : before);
}

void TestFormMain::copyGivesExactPlainText_data()
{
    addExactCopyRows();
}

// Copy puts only plain text on the clipboard, byte for byte what the box holds, and leaves it
// selected.
void TestFormMain::copyGivesExactPlainText()
{
    QFETCH(QString, typed);
    QFETCH(QString, copiedTail);

    encodeAddress(QStringLiteral("k@l.mn"), true);
    memoResult->setFocus();
    memoResult->moveCursor(QTextCursor::End);
    typeInto(memoResult, typed);
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(btnCopy, Qt::LeftButton);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->formats(), QStringList{QStringLiteral("text/plain")});
    const QString expected = expectedAnchor(QStringLiteral("k@l.mn"), true) + copiedTail;
    QCOMPARE(mime->data(QStringLiteral("text/plain")), expected.toUtf8());
    const QTextCursor cursor = memoResult->textCursor();
    QCOMPARE(cursor.selectionStart(), 0);
    QCOMPARE(cursor.selectionEnd(), memoResult->document()->characterCount() - 1);
}

// The credit line shows its runs to assistive technology, the maker's name as the one link,
// which opens the web site when pressed.
void TestFormMain::creditLinkAccessible()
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

QTEST_MAIN(TestFormMain)
#include "tst_tformmain.moc"
