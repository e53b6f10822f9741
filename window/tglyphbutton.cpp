/*
 * Draws a push button whose glyph and caption form one centred group. setGlyph() makes the
 * picture's background transparent and stores the result as the button's icon, which paintEvent()
 * reads back. Painting goes from the style's bevel to the glyph and then the caption, both placed
 * within the style's contents rectangle.
 */
#include "tglyphbutton.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QImage withTransparentKey(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel too. A null picture has no such pixel, so
    // setGlyph() filters it out beforehand.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace

TGlyphButton::TGlyphButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setIconSize(QSize(GlyphSize, GlyphSize));
}

void TGlyphButton::setGlyph(const QImage &picture)
{
    setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(withTransparentKey(picture))));
}

// The style draws the bevel and focus frame; glyph and caption are placed here, since the
// styles put a fixed smaller gap between a button's icon and its text.
void TGlyphButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The copy loses text and icon so that the style does not draw them as well; option keeps them
    // for the queries below.
    QStyleOptionButton bevel = option;
    bevel.text.clear();
    bevel.icon = QIcon();

    QPainter painter(this);
    style()->drawControl(QStyle::CE_PushButton, &bevel, &painter, this);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }

    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    const int textWidth = option.fontMetrics.boundingRect(contents, flags, text()).width();
    const int glyphWidth = icon().isNull() ? 0 : GlyphSize + GlyphGap;
    // Centres glyph, gap and text as one block: with contents at x 4, 88 wide, and text 40 wide,
    // left is 4 + (88 - 24 - 40) / 2 = 16 and the text starts at 40.
    const int left = contents.x() + (contents.width() - glyphWidth - textWidth) / 2;

    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QRect glyphRect(left, contents.y() + (contents.height() - GlyphSize) / 2, GlyphSize,
                              GlyphSize);
        icon().paint(&painter, glyphRect, Qt::AlignCenter, mode);
    }
    const QRect textRect(left + glyphWidth, contents.y(), textWidth, contents.height());
    style()->drawItemText(&painter, textRect, flags, option.palette, isEnabled(), text(),
                          QPalette::ButtonText);
}
