#include "formfixture.h"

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
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget *window = form.get();
    lblEmail = find<QLabel>(window, "lblEmail");
    edEmail = find<QLineEdit>(window, "edEmail");
    btnEncode = find<QPushButton>(window, "btnEncode");
    pnlMsg = find<QWidget>(window, "pnlMsg");
    lblResult = find<QLabel>(pnlMsg, "lblResult");
    memoResult = find<QPlainTextEdit>(pnlMsg, "memoResult");
    btnCopy = find<QPushButton>(pnlMsg, "btnCopy");
    cbAddressInLink = find<QCheckBox>(window, "cbAddressInLink");
    lblCopyright = find<QLabel>(window, "lblCopyright");
}

void FormFixture::destroyForm()
{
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
    return memoResult->isVisible();
}

void FormFixture::typeAddress(const QString &keys)
{
    typeInto(edEmail, keys);
}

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

QString expectedAnchor(const QString &address, bool addressAsText)
{
    const QString encoded = references(address);
    return QStringLiteral("<A HREF=\"") + references(QStringLiteral("mailto:")) + encoded +
           QStringLiteral("\">") + (addressAsText ? encoded : QStringLiteral("LINK-TEXT")) +
           QStringLiteral("</A>");
}
