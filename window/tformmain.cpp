#include "tformmain.h"

#include "tcaptionpanel.h"
#include "tglyphbutton.h"

#include "address_check.h"
#include "anchor_builder.h"
#include "resource_strings.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr QSize ClientSize(528, 189);
constexpr int CreditHeight = 15;
constexpr char CreditYears[] = "2026";
constexpr char CreditPlace[] = "Lübeck, Deutschland";
constexpr int FontPointSize = 8;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int atLeastZero(int value)
{
    return std::max(value, 0);
}

QString creditHtml()
{
    return QStringLiteral("<p align=\"center\">%1 <a href=\"%2\" style=\"color:#0000ff\">%3</a>, "
                          "%4</p>")
        .arg(QString::fromUtf8(CreditYears), QString::fromUtf8(QUENDREL_HOMEPAGE).toHtmlEscaped(),
             QString::fromUtf8(QUENDREL_MAKER).toHtmlEscaped(),
             QString::fromUtf8(CreditPlace).toHtmlEscaped());
}

// Windows keeps "MS Sans Serif" as a bitmap font, and Qt, asking for the character height where
// the font stores the line height, gets the size above 8 points. Its TrueType successor has the
// metrics the layout is made for; Tahoma stands in for it where it is not installed (wine).
QFont windowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), FontPointSize);
    if (QFontInfo(font).pointSize() > FontPointSize)
        font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")});
    return font;
}

// Built-in formats named outright: guessing a picture's format loads every image plugin.
QImage readPicture(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon applicationIcon()
{
    // Title and task bars draw at most 64 pixels. X11 decodes every size of the window icon
    // into one property at start-up, where 128 and 256 alone cost several milliseconds; larger
    // pictures come from the installed icon theme, the .ico and the .icns instead.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(
            readPicture(QStringLiteral(":/icons/quendrel-%1.png").arg(size), "png")));
    return icon;
}

} // namespace

TformMain::TformMain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("formMain"));
    setWindowTitle(QStringLiteral("Quendrel"));
    setWindowIcon(applicationIcon());
    setFont(windowFont());
    createControls();
    setTabOrderChain();
    connectHandlers();
    resize(ClientSize);
    centreOnScreen();
    edEmail->setFocus();
}

void TformMain::createControls()
{
    lblEmail = new QLabel(QStringLiteral("Email-Adresse"), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->move(16, 12);
    lblEmail->adjustSize();

    edEmail = new QLineEdit(this);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setGeometry(96, 8, 313, 21);
    lblEmail->setBuddy(edEmail);

    btnEncode = new TGlyphButton(QStringLiteral("Ko&dieren"), this);
    btnEncode->setObjectName(QStringLiteral("btnEncode"));
    btnEncode->setGeometry(416, 8, 97, 21);
    btnEncode->setGlyph(readPicture(QStringLiteral(":/glyphs/encode.xpm"), "xpm"));
    btnEncode->setAutoDefault(true);
    btnEncode->setDefault(true);

    pnlMsg = new TCaptionPanel(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setGeometry(8, 60, 513, 109);
    createResultArea();

    cbAddressInLink =
        new QCheckBox(QStringLiteral("Email-Adresse als Text für den Link benutzen"), this);
    cbAddressInLink->setObjectName(QStringLiteral("cbAddressInLink"));
    cbAddressInLink->setGeometry(96, 36, 313, 17);
    cbAddressInLink->setChecked(true);

    createCredit();
}

void TformMain::createResultArea()
{
    lblResult = new QLabel(QStringLiteral("Ergebnis"), pnlMsg);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->move(8, 8);
    lblResult->adjustSize();

    memoResult = new QPlainTextEdit(pnlMsg);
    memoResult->setObjectName(QStringLiteral("memoResult"));
    memoResult->setGeometry(88, 8, 313, 93);
    memoResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoResult->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The result has no spaces; word wrapping would search for breaks in super-linear time.
    memoResult->setWordWrapMode(QTextOption::WrapAnywhere);
    memoResult->setTabChangesFocus(true);
    QPalette palette = memoResult->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memoResult->setPalette(palette);
    lblResult->setBuddy(memoResult);

    btnCopy = new TGlyphButton(QStringLiteral("&Kopieren"), pnlMsg);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setGeometry(408, 8, 97, 21);
    btnCopy->setGlyph(readPicture(QStringLiteral(":/glyphs/copy.xpm"), "xpm"));
    btnCopy->setAutoDefault(true);
}

void TformMain::createCredit()
{
    lblCopyright = new QLabel(this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setTextFormat(Qt::RichText);
    lblCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCopyright->setText(creditHtml());
    lblCopyright->setOpenExternalLinks(true);
    lblCopyright->setGeometry(0, ClientSize.height() - CreditHeight, ClientSize.width(),
                              CreditHeight);
}

void TformMain::setTabOrderChain()
{
    setTabOrder(edEmail, btnEncode);
    setTabOrder(btnEncode, memoResult);
    setTabOrder(memoResult, btnCopy);
    setTabOrder(btnCopy, cbAddressInLink);
}

void TformMain::connectHandlers()
{
    connect(edEmail, &QLineEdit::textChanged, this, &TformMain::edEmailChange);
    connect(cbAddressInLink, &QCheckBox::toggled, this, &TformMain::cbAddressInLinkClick);
    connect(btnEncode, &QPushButton::clicked, this, &TformMain::btnEncodeClick);
    connect(memoResult, &QPlainTextEdit::textChanged, this, &TformMain::memoResultChange);
    connect(btnCopy, &QPushButton::clicked, this, &TformMain::btnCopyClick);
}

void TformMain::centreOnScreen()
{
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    screen()->availableGeometry()));
}

void TformMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the result must survive that.
    if (firstShowDone)
        return;
    firstShowDone = true;
    FormShow();
}

void TformMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

// Outside a dialog Qt has no default button: the address field and the check box pass
// Enter on to the window, which presses Encode while it is enabled.
void TformMain::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain && btnEncode->isEnabled()) {
        btnEncode->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TformMain::FormShow()
{
    setResultText(QString());
    RefreshState();
    FormResize();
    pnlMsg->setCaption(fromUtf8(quendrel::SAddressIncomplete));
}

void TformMain::FormResize()
{
    const int w = width();
    const int h = height();
    btnEncode->move(atLeastZero(w - 112), btnEncode->y());
    btnCopy->move(atLeastZero(w - 120), btnCopy->y());
    edEmail->resize(atLeastZero(w - 215), edEmail->height());
    pnlMsg->resize(atLeastZero(w - 15), pnlMsg->height());
    memoResult->resize(atLeastZero(w - 215), memoResult->height());
    pnlMsg->resize(pnlMsg->width(), atLeastZero(h - 80));
    memoResult->resize(memoResult->width(), atLeastZero(h - 96));
    lblCopyright->setGeometry(0, h - CreditHeight, w, CreditHeight);
}

void TformMain::edEmailChange()
{
    RefreshState();
}

void TformMain::cbAddressInLinkClick()
{
    RefreshState();
}

void TformMain::btnEncodeClick()
{
    ShowResultArea(true);
    pnlMsg->setCaption(QString());
    showAnchor();
    btnCopy->setFocus();
}

void TformMain::memoResultChange()
{
    btnCopy->setEnabled(!memoResult->document()->isEmpty());
}

void TformMain::btnCopyClick()
{
    memoResult->selectAll();
    memoResult->copy();
}

void TformMain::ShowResultArea(bool show)
{
    lblResult->setVisible(show);
    memoResult->setEnabled(show);
    memoResult->setVisible(show);
    btnCopy->setVisible(show);
}

void TformMain::RefreshState()
{
    const bool valid = CheckAddress();
    if (valid && !memoResult->isHidden())
        showAnchor();
    else if (!valid)
        ShowResultArea(false);
    btnEncode->setEnabled(valid);
}

bool TformMain::CheckAddress()
{
    const auto verdict = quendrel::CheckAddress(addressBytes(), !memoResult->isHidden());
    pnlMsg->setCaption(fromUtf8(verdict.message));
    return verdict.valid;
}

QString TformMain::BuildAnchor() const
{
    const std::string anchor = quendrel::BuildAnchor(addressBytes(), cbAddressInLink->isChecked());
    return QString::fromLatin1(anchor.data(), static_cast<qsizetype>(anchor.size()));
}

// The anchor in the result box, its placeholder marked for typing over.
void TformMain::showAnchor()
{
    setResultText(BuildAnchor());
    if (!cbAddressInLink->isChecked())
        SelectPlaceholder();
}

// Replaces the text in place, so the one long line is laid out once and its shaped glyphs
// are kept for painting; the widget's own setPlainText lays it out three times. As there,
// the caret ends at the start and the view on the first line.
void TformMain::setResultText(const QString &text)
{
    QTextDocument *document = memoResult->document();
    document->firstBlock().layout()->setCacheEnabled(true);
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(document->characterCount() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    memoResult->setTextCursor(QTextCursor(document));
}

void TformMain::SelectPlaceholder()
{
    const QString placeholder = fromUtf8(quendrel::SLinkText);
    const qsizetype start = memoResult->toPlainText().indexOf(placeholder);
    if (start < 0)
        return;
    QTextCursor cursor = memoResult->textCursor();
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(start + placeholder.size()), QTextCursor::KeepAnchor);
    memoResult->setTextCursor(cursor);
}

// The address as ISO-8859-1, one byte per character. A character beyond Latin-1, also one
// written as a surrogate pair, becomes '?', which no valid address holds.
std::string TformMain::addressBytes() const
{
    const QString text = edEmail->text();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.push_back(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    return bytes;
}
