#include "tformmain.h"

#include "contrast.h"
#include "taccessiblefactory.h"
#include "taccessibleshownstate.h"
#include "taccessibleupdatefilter.h"
#include "taltkeyfilter.h"
#include "tcaptionpanel.h"
#include "tcheckbox.h"
#include "tglyphbutton.h"
#include "tonelinepaste.h"
#include "tplaintextmemo.h"
#include "windowplacement.h"

#include "quendrel_config.h"

#include "addresscheck.h"
#include "anchorbuilder.h"
#include "resourcestrings.h"

#include <QClipboard>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// The stored layout, at the client size it was drawn for. Resizing keeps the distances of the
// stretching controls' right and bottom edges from the client area's edges.
constexpr QSize ClientSize(528, 189);
constexpr QPoint EmailLabelPos(16, 12);
constexpr QRect EmailGeometry(96, 8, 313, 21);
constexpr QRect EncodeGeometry(416, 8, 97, 21);
constexpr QRect PanelGeometry(8, 60, 513, 109);
constexpr QPoint ResultLabelPos(8, 8);
constexpr QRect ResultGeometry(88, 8, 313, 93);
constexpr QRect CopyGeometry(408, 8, 97, 21);
constexpr QRect OptionGeometry(96, 36, 313, 17);
constexpr int CreditHeight = 15;
constexpr char CreditYears[] = "2026";
constexpr char CreditPlace[] = "Lübeck, Deutschland";
// Told to assistive technology after Copy: a screen reader sees no write to the clipboard.
constexpr char CopiedNotice[] = "Ergebnis in die Zwischenablage kopiert.";
// WCAG's minimum for small text.
constexpr double CreditContrast = 4.5;
constexpr int FontPointSize = 8;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int atLeastZero(int value)
{
    return std::max(value, 0);
}

QString creditHtml(const QColor &link)
{
    return QStringLiteral("<p align=\"center\">%1 <a href=\"%2\" style=\"color:%3\">%4</a>, "
                          "%5</p>")
        .arg(QString::fromUtf8(CreditYears), QString::fromUtf8(QUENDREL_HOMEPAGE).toHtmlEscaped(),
             link.name(), QString::fromUtf8(QUENDREL_MAKER).toHtmlEscaped(),
             QString::fromUtf8(CreditPlace).toHtmlEscaped());
}

// The scheme's own link colour (blue in light schemes), made legible on the window where a
// dark scheme's falls short.
QColor creditLinkColour(const QPalette &palette)
{
    return quendrel::withContrast(palette.color(QPalette::Link), palette.color(QPalette::Window),
                                  CreditContrast);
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

// The 16 x 16 picture for ordinary screens and the 32 x 32 one for twice their density.
QList<QImage> glyphPictures(const QString &name)
{
    return {readPicture(QStringLiteral(":/glyphs/%1.xpm").arg(name), "xpm"),
            readPicture(QStringLiteral(":/glyphs/%1-32.xpm").arg(name), "xpm")};
}

QIcon applicationIcon()
{
    // Title and task bars draw at most 64 pixels. X11 decodes every size of the window icon
    // into one property at start-up, where 128 and 256 alone cost several milliseconds; larger
    // pictures come from the installed icon theme and the .ico instead.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(
            readPicture(QStringLiteral(":/icons/quendrel-%1.png").arg(size), "png")));
    return icon;
}

} // namespace

TformMain::TformMain(QWidget *parent)
    : QWidget(parent)
{
    TAccessibleFactory::install();
    TAccessibleUpdateFilter::install();
    setObjectName(QStringLiteral("formMain"));
    // First, so the window manager tells the frame while the controls are built.
    m_placement = std::make_unique<WindowPlacement>(this);
    setWindowTitle(QStringLiteral("Quendrel"));
    setWindowIcon(applicationIcon());
    setFont(windowFont());
    createControls();
    setTabOrderChain();
    connectHandlers();
    resize(ClientSize);
    edEmail->setFocus();
}

void TformMain::createControls()
{
    lblEmail = new QLabel(QStringLiteral("Email-Adresse"), this);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->move(EmailLabelPos);
    lblEmail->adjustSize();

    // A QLineEdit holds at most 32767 characters, as the platform's own edit field does. The
    // limit stays: no address comes near it, and it bounds the result, rebuilt at every
    // keystroke, at about 393,000 characters, which bench_keystroke times.
    edEmail = new QLineEdit(this);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setGeometry(EmailGeometry);
    new TOneLinePaste(edEmail);
    lblEmail->setBuddy(edEmail);

    btnEncode = new TGlyphButton(QStringLiteral("Ko&dieren"), this);
    btnEncode->setObjectName(QStringLiteral("btnEncode"));
    btnEncode->setGeometry(EncodeGeometry);
    btnEncode->setGlyph(glyphPictures(QStringLiteral("encode")));
    btnEncode->setAutoDefault(true);
    btnEncode->setDefault(true);

    pnlMsg = new TCaptionPanel(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setGeometry(PanelGeometry);
    createResultArea();

    cbAddressInLink =
        new TCheckBox(QStringLiteral("Email-Adresse als Text für den Link benutzen"), this);
    cbAddressInLink->setObjectName(QStringLiteral("cbAddressInLink"));
    cbAddressInLink->setGeometry(OptionGeometry);
    cbAddressInLink->setChecked(true);

    createCredit();

    auto *altKeys = new TAltKeyFilter(this);
    edEmail->installEventFilter(altKeys);
    memoResult->installEventFilter(altKeys);
}

void TformMain::createResultArea()
{
    lblResult = new QLabel(QStringLiteral("Ergebnis"), pnlMsg);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->move(ResultLabelPos);
    lblResult->adjustSize();

    memoResult = new TPlainTextMemo(pnlMsg);
    memoResult->setObjectName(QStringLiteral("memoResult"));
    memoResult->setGeometry(ResultGeometry);
    memoResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoResult->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The anchor has almost no break opportunities, and wrapping at word boundaries takes
    // quadratic time on such a line.
    memoResult->setWordWrapMode(QTextOption::WrapAnywhere);
    memoResult->setTabChangesFocus(true);
    // The marked placeholder must stay visible while the focus is on Copy, also in themes
    // that grey out the selection of an inactive widget.
    QPalette palette = memoResult->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memoResult->setPalette(palette);
    lblResult->setBuddy(memoResult);

    btnCopy = new TGlyphButton(QStringLiteral("&Kopieren"), pnlMsg);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setGeometry(CopyGeometry);
    btnCopy->setGlyph(glyphPictures(QStringLiteral("copy")));
    btnCopy->setAutoDefault(true);
}

void TformMain::createCredit()
{
    lblCopyright = new QLabel(this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setTextFormat(Qt::RichText);
    lblCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCopyright->setText(creditHtml(creditLinkColour(palette())));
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

TformMain::~TformMain() = default;

// Centred by its frame, title bar included, as on Windows.
void TformMain::setVisible(bool visible)
{
    if (!visible || !m_placement) {
        QWidget::setVisible(visible);
        return;
    }
    const auto placement = std::move(m_placement);
    placement->showCentred([this] { QWidget::setVisible(true); });
}

void TformMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && lblCopyright)
        lblCopyright->setText(creditHtml(creditLinkColour(palette())));
}

void TformMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the result must survive that.
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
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

// The check of the empty address would greet the user with "please enter an address"; the
// window opens with the gentler incomplete-or-invalid message instead, which the first
// keystroke replaces. The layout rule needs no call here: Qt delivers the pending resize
// event, and so FormResize, before the first show event.
void TformMain::FormShow()
{
    setResultText(QString());
    RefreshState();
    pnlMsg->setCaption(fromUtf8(quendrel::SAddressIncomplete));
}

// Only sizes stop at zero; the buttons slide on past the left edge out of view.
void TformMain::FormResize()
{
    const QSize growth = size() - ClientSize;
    btnEncode->move(EncodeGeometry.x() + growth.width(), btnEncode->y());
    btnCopy->move(CopyGeometry.x() + growth.width(), btnCopy->y());
    edEmail->resize(atLeastZero(EmailGeometry.width() + growth.width()), edEmail->height());
    pnlMsg->resize(atLeastZero(PanelGeometry.width() + growth.width()),
                   atLeastZero(PanelGeometry.height() + growth.height()));
    memoResult->resize(atLeastZero(ResultGeometry.width() + growth.width()),
                       atLeastZero(ResultGeometry.height() + growth.height()));
    lblCopyright->setGeometry(0, height() - CreditHeight, width(), CreditHeight);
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

// Once the box holds other text, the notice of its last copy no longer holds.
void TformMain::memoResultChange()
{
    btnCopy->setEnabled(!memoResult->document()->isEmpty());
    pnlMsg->notify(QString());
}

// Plain text only: the box's own copy adds rich flavours, and its markdown wraps the anchor.
void TformMain::btnCopyClick()
{
    memoResult->selectAll();
    const QString text = memoResult->selectedPlainText();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    pnlMsg->notify(QString::fromUtf8(CopiedNotice));
}

void TformMain::ShowResultArea(bool show)
{
    lblResult->setVisible(show);
    memoResult->setEnabled(show);
    memoResult->setVisible(show);
    btnCopy->setVisible(show);
    if (show)
        for (QWidget *shown : std::initializer_list<QWidget *>{lblResult, memoResult, btnCopy})
            TAccessibleShownState::tellVisible(shown);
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

// The window's form of the check: the verdict of the core's rule, its message on the panel.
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
// the caret ends at the start and the view on the first line, and the undo history is
// cleared: undo in the box must not bring back a result built for an earlier address, nor
// keep a copy of every result built while typing.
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

// The address as ISO-8859-1, one byte per character; Qt writes '?' for each UTF-16 unit beyond
// Latin-1, which no valid address holds, so only what the user sees is ever encoded.
std::string TformMain::addressBytes() const
{
    const QByteArray latin1 = edEmail->text().toLatin1();
    return {latin1.constData(), static_cast<std::size_t>(latin1.size())};
}
