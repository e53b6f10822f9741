/*
 * Opens the program's main window for a test, looks up its controls and drives them with simulated
 * keys and clicks; the free functions build the texts and anchors that tests compare against.
 * createForm() has to run before the members that read or operate the window, since it fills in
 * the pointers they use. All typing goes through typeInto(), and encodeAddress() joins option,
 * typing and click into one step.
 */
#include "formfixture.h"

#include "expected_texts.h"
#include "waitscale.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

template <typename Control> Control *find(QWidget *form, const char *name)
{
    auto *found = form->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QLatin1String(name))), __FILE__,
                     __LINE__);
    return found;
}

// Gives each UTF-16 unit its own decimal reference, so "a@" becomes "&#97;&#64;".
QString references(const QString &text)
{
    QString out;
    for (QChar c : text)
        out += QStringLiteral("&#%1;").arg(c.unicode());
    return out;
}

} // namespace

void FormFixture::createForm()
{
    form = std::make_unique<TformMain>();
    form->show();
    form->activateWindow();
    // A failed QVERIFY returns from createForm(), so the lookups below run only once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(form.get(), test_wait::scaledWait()));
    QWidget *window = form.get();
    lblEmail = find<QLabel>(window, "lblEmail");
    edEmail = find<QLineEdit>(window, "edEmail");
    btnEncode = find<QPushButton>(window, "btnEncode");
    pnlMsg = find<QWidget>(window, "pnlMsg");
    // Searched under pnlMsg rather than the window, so the lookup also proves that the panel holds
    // them; pnlMsg must therefore be found first.
    lblResult = find<QLabel>(pnlMsg, "lblResult");
    memoResult = find<QPlainTextEdit>(pnlMsg, "memoResult");
    btnCopy = find<QPushButton>(pnlMsg, "btnCopy");
    cbAddressInLink = find<QCheckBox>(window, "cbAddressInLink");
    lblCopyright = find<QLabel>(window, "lblCopyright");
}

void FormFixture::destroyForm()
{
    // Deletes the child controls along with the window: the control pointers must not be used
    // again until the next createForm().
    form.reset();
}

QWidget *FormFixture::control(const QString &name) const
{
    return form->findChild<QWidget *>(name);
}

QString FormFixture::shownMessage() const
{
    return pnlMsg->property("caption").toString();
}

bool FormFixture::resultShown() const
{
    // isVisible() is also false while a parent is hidden, so the panel counts as well.
    return memoResult->isVisible();
}

void FormFixture::typeAddress(const QString &keys)
{
    typeInto(edEmail, keys);
}

void FormFixture::encodeAddress(const QString &address, bool addressAsText)
{
    cbAddressInLink->setChecked(addressAsText);
    typeAddress(address);
    QVERIFY(btnEncode->isEnabled());
    QTest::mouseClick(btnEncode, Qt::LeftButton);
    QVERIFY(resultShown());
}

void typeInto(QWidget *widget, const QString &keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A high surrogate in last place has no partner and is sent alone.
        const bool pair = keys.at(i).isHighSurrogate() && i + 1 < keys.size();
        const QString unit = keys.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        // A pair is judged by its high surrogate, at least 0xD800, and so reaches the last branch,
        // which sends both units in one event.
        const char16_t c = unit.front().unicode();
        if (c == u'\t')
            QTest::keyClick(widget, Qt::Key_Tab);
        else if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c == QChar::LineSeparator)
            QTest::keyClick(widget, Qt::Key_Return, Qt::ShiftModifier);
        else if (c == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c >= 0x20 && c < 0x7f)
            QTest::keyClick(widget, static_cast<char>(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, unit, Qt::NoModifier);
    }
}

QString fromUcs4(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

QString longestValidAddress()
{
    const QString domain = QStringLiteral("@cd.ef");
    // The domain takes 6 characters, which leaves 32767 - 6 = 32761 for the local part.
    return QString(FieldLimit - domain.size(), u'x') + domain;
}

QString shownText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString expectedAnchor(const QString &address, bool addressAsText)
{
    // One encoded form serves both the link target and, if asked for, the visible text.
    const QString encoded = references(address);
    return QStringLiteral("<A HREF=\"") + references(QStringLiteral("mailto:")) + encoded +
           QStringLiteral("\">") + (addressAsText ? encoded : shownText(expected_text::LinkText)) +
           QStringLiteral("</A>");
}

void addExactCopyRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copiedTail");

    const QString nbsp(QChar::Nbsp);
    const QString lineSeparator(QChar::LineSeparator);
    QTest::newRow("the anchor as built") << ""
                                         << "";
    QTest::newRow("line break typed") << "\nSchreib mir"
                                      << "\nSchreib mir";
    QTest::newRow("line break at the end") << "\n"
                                           << "\n";
    // The one row whose copy differs from what is typed: the line separator comes back as a line
    // feed.
    QTest::newRow("line separator by Shift+Enter") << lineSeparator + "x"
                                                   << "\nx";
    QTest::newRow("no-break space") << " a" + nbsp + "b"
                                    << " a" + nbsp + "b";
    QTest::newRow("line break and no-break spaces")
        << "\n" + nbsp + "k\n\nl" + nbsp << "\n" + nbsp + "k\n\nl" + nbsp;
}
