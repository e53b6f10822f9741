/*
 * Prepares pictures as a button's glyph and paints glyph and caption as one centred group.
 * setGlyph stores the pictures with their background cleared, and updateGlyph builds the icon from
 * them, recoloured when the palette's button face is dark. A palette change runs updateGlyph
 * again, so the stored pictures must keep their own colours: mirroring an already mirrored one
 * would turn it back. paintEvent takes only the finished icon and the caption.
 */
#include "tglyphbutton.h"

#include "contrast.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QImage withTransparentKey(const QImage &picture)
{
    // One unpremultiplied QRgb per pixel: the scan line casts here and in forDarkFace rely on this
    // format.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel. The picture must not be null; setGlyph
    // leaves such pictures out.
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

bool isTransparentAt(const QImage &image, int x, int y)
{
    // Outside the picture counts as transparent, so a stroke along the picture's border belongs to
    // the outline. The bounds test comes first because pixel() needs a valid position.
    return !image.rect().contains(x, y) || qAlpha(image.pixel(x, y)) == 0;
}

// The colours the eye reads against the face: those of pixels that touch a transparent one.
QSet<QRgb> outlineColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isTransparentAt(image, x, y) &&
                (isTransparentAt(image, x - 1, y) || isTransparentAt(image, x + 1, y) ||
                 isTransparentAt(image, x, y - 1) || isTransparentAt(image, x, y + 1)))
                colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

QColor mirroredLightness(QRgb rgb)
{
    // Hue and saturation stay: navy (0, 0, 128) has lightness 0.25, which becomes 0.75, about
    // (127, 127, 255). The alpha of rgb is dropped and the result is opaque.
    const QColor hsl = QColor(rgb).toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), 1 - hsl.lightnessF()).toRgb();
}

// Black strokes turn white and navy light blue, as dark icon themes draw them; white paper
// turns black, so the sheets keep their light outlines.
QImage forDarkFace(const QImage &picture, const QColor &face)
{
    // Collected by colour, not by position: a colour that touches transparency anywhere gets the
    // contrast everywhere, so equal pixels stay equal.
    const QSet<QRgb> outline = outlineColours(picture);
    QHash<QRgb, QRgb> variant;
    QImage image = picture;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A cleared pixel is black with alpha 0 and would come out as opaque white.
            if (qAlpha(line[x]) == 0)
                continue;
            auto found = variant.constFind(line[x]);
            if (found == variant.constEnd()) {
                QColor colour = mirroredLightness(line[x]);
                if (outline.contains(line[x]))
                    colour = quendrel::withContrast(colour, face, TGlyphButton::DarkFaceContrast);
                found = variant.insert(line[x], colour.rgba());
            }
            line[x] = *found;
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

void TGlyphButton::setGlyph(const QList<QImage> &pictures)
{
    m_pictures.clear();
    for (const QImage &picture : pictures) {
        // With no usable picture the icon stays null, and paintEvent centres the caption alone.
        if (!picture.isNull())
            m_pictures.append(withTransparentKey(picture));
    }
    updateGlyph();
}

void TGlyphButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateGlyph();
}

// The variant follows the face, also when the colour scheme changes while the program runs.
void TGlyphButton::updateGlyph()
{
    const QColor face = palette().color(QPalette::Button);
    QIcon glyph;
    for (const QImage &picture : std::as_const(m_pictures))
        glyph.addPixmap(
            QPixmap::fromImage(quendrel::isDark(face) ? forDarkFace(picture, face) : picture));
    setIcon(glyph);
}

// The style draws the bevel and focus frame; glyph and caption are placed here, since the
// styles put a fixed smaller gap between a button's icon and its text.
void TGlyphButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the copy is emptied; option keeps text and icon for the style's measurements below.
    QStyleOptionButton bevel = option;
    bevel.text.clear();
    bevel.icon = QIcon();

    QPainter painter(this);
    style()->drawControl(QStyle::CE_PushButton, &bevel, &painter, this);

    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A pressed or checked button moves its contents by the style's own offsets.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }

    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    // Measured with the flags used for drawing, so the ampersand of an access key adds no width.
    const int textWidth = option.fontMetrics.boundingRect(contents, flags, text()).width();
    const int glyphWidth = icon().isNull() ? 0 : GlyphSize + GlyphGap;
    // With contents 97 wide and a caption of 45, the glyph starts at (97 - 24 - 45) / 2 = 14 and
    // the caption at 38. A caption too wide gives a negative offset and runs over on both sides.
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
