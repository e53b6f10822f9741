/*
 * Checks how the glyph button draws its picture, by rendering the button or its icon into an image
 * and comparing pixels. The tests paint small pictures in pure colours, or load the resource
 * glyphs, and hand them over with setGlyph(). Position and transparency are read from a grab of
 * the whole button, while choice of picture size and recolouring are read from button.icon(). The
 * picture's lower-left pixel acts as the transparency key throughout, so the tests that paint
 * their own picture set that pixel to a colour they can tell apart from the rest.
 */
#include "tglyphbutton.h"
#include "wcag_contrast.h"

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QTest>

namespace {

// A square picture in one colour. RGB32 has no alpha channel, so any transparency seen later comes
// from the button's handling of the key. At the default size the key pixel is (0, 15), at size 32
// it is (0, 31).
QImage filled(QColor colour, int size = 16)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Collects the distinct colours, so that one palette can be counted or tested for being a subset
// of another.
QSet<QRgb> coloursOf(const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return colours;
}

// Sets the face for the active, inactive and disabled groups alike, so the result does not depend
// on whether the button's window is active.
QPalette withButtonFace(QColor face)
{
    QPalette palette;
    palette.setColor(QPalette::Button, face);
    return palette;
}

// Columns of \a shot that hold at least one pixel of exactly \a colour.
QList<int> columnsWith(const QImage &shot, QColor colour)
{
    // The columns come out in ascending order and without duplicates, since the inner loop stops
    // at the first match. Callers rely on this: size() is the width covered and last() is the
    // right edge.
    QList<int> columns;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (shot.pixelColor(x, y) == colour) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// Finds the first column after the given one that holds text. Antialiasing blends letters with the
// face, so a pixel counts when its lightness is within 59 of the ink's: for black ink that is 0 to
// 59. Returns -1 when no column qualifies.
int leftmostInkRightOf(const QImage &shot, int column, QColor ink)
{
    for (int x = column + 1; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (qAbs(shot.pixelColor(x, y).lightness() - ink.lightness()) < 60)
                return x;
        }
    }
    return -1;
}

// The platform's style, shifting a pressed button's contents by the given distances.
class ShiftingStyle : public QProxyStyle
{
public:
    // Given no base style, QProxyStyle falls back to the platform's default, so metrics other than
    // the two shifts stay as they are there.
    explicit ShiftingStyle(QPoint shift)
        : shift(shift)
    {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ButtonShiftHorizontal)
            return shift.x();
        if (metric == PM_ButtonShiftVertical)
            return shift.y();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    QPoint shift;
};

// Bounding box of the pixels of exactly \a colour.
QRect boundsOf(const QImage &shot, QColor colour)
{
    // Starts as a null rectangle, which uniting with the first match replaces. Without a match it
    // stays null, and isEmpty() tells the caller so.
    QRect found;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

// Qt Test finds the slots through the meta-object and pairs each _data slot with the test of the
// same name, so the two must be renamed together. The button is created anew in each test and row,
// so no state passes between them.
class TestGlyphButton : public QObject
{
    Q_OBJECT

private slots:
    void lowerLeftColourIsTransparent_data();
    void lowerLeftColourIsTransparent();
    void glyphLeftOfCaptionWithGap();
    void pressedContentsShiftAsTheStyleSays_data();
    void pressedContentsShiftAsTheStyleSays();
    void resourceGlyphs_data();
    void resourceGlyphs();
    void pictureFollowsDevicePixelRatio_data();
    void pictureFollowsDevicePixelRatio();
    void outlineLegibleOnFace_data();
    void outlineLegibleOnFace();
    void lightFaceKeepsColours();
};

// The three rows together rule out a fixed key: green vanishes when it is the lower-left colour,
// but stays when that pixel is magenta.
void TestGlyphButton::lowerLeftColourIsTransparent_data()
{
    QTest::addColumn<QColor>("lowerLeft");
    QTest::addColumn<QColor>("probe");
    QTest::addColumn<bool>("probeVisible");

    QTest::newRow("probe in the lower-left colour vanishes")
        << QColor(Qt::green) << QColor(Qt::green) << false;
    QTest::newRow("probe in another colour stays") << QColor(Qt::green) << QColor(Qt::red) << true;
    QTest::newRow("the key follows the picture")
        << QColor(Qt::magenta) << QColor(Qt::green) << true;
}

// A 4 x 4 probe in the glyph's centre, on a navy face with the key in its lower-left pixel.
void TestGlyphButton::lowerLeftColourIsTransparent()
{
    QFETCH(QColor, lowerLeft);
    QFETCH(QColor, probe);
    QFETCH(bool, probeVisible);

    QImage picture = filled(QColor(0, 0, 128));
    picture.setPixelColor(0, 15, lowerLeft);
    // The painter is a temporary that ends with this statement, so the picture is finished before
    // setGlyph() receives it. The probe covers pixels 6 to 9 both ways, well away from the key
    // pixel.
    QPainter(&picture).fillRect(6, 6, 4, 4, probe);
    TGlyphButton button(QStringLiteral("Kopieren"));
    button.resize(97, 21);
    button.setGlyph({picture});

    const QImage shot = button.grab().toImage();
    // An empty column list means that the colour appears nowhere in the grab.
    QCOMPARE(!columnsWith(shot, probe).isEmpty(), probeVisible);
    QVERIFY(!columnsWith(shot, QColor(0, 0, 128)).isEmpty());
    // The key colour must not show up either. In the row where the probe has that colour, the
    // check on probeVisible has already covered it.
    QVERIFY(columnsWith(shot, lowerLeft).isEmpty() || lowerLeft == probe);
}

void TestGlyphButton::glyphLeftOfCaptionWithGap()
{
    const QColor glyphColour(255, 0, 0);
    QImage picture = filled(glyphColour);
    // The key takes one pixel out of column 0, whose other 15 stay red, so the glyph still counts
    // as 16 columns wide.
    picture.setPixelColor(0, 15, Qt::blue);
    TGlyphButton button(QStringLiteral("&Kopieren"));
    button.resize(97, 21);
    button.setGlyph({picture});

    const QImage shot = button.grab().toImage();
    const QList<int> glyphColumns = columnsWith(shot, glyphColour);
    QCOMPARE(glyphColumns.size(), 16);
    const int glyphRight = glyphColumns.last();
    // The number of columns strictly between glyph and text is textLeft - glyphRight - 1: with the
    // glyph ending at column 20 and ink starting at 29, that is 8. If no ink is found, the -1
    // makes the difference negative and the comparison fails.
    const int textLeft =
        leftmostInkRightOf(shot, glyphRight, button.palette().color(QPalette::ButtonText));
    // The access key's underline under the first letter starts at the caption's origin.
    QCOMPARE(textLeft - glyphRight - 1, 8);
}

void TestGlyphButton::pressedContentsShiftAsTheStyleSays_data()
{
    QTest::addColumn<QPoint>("shift");

    QTest::newRow("a style that shifts by one, as the Windows styles do") << QPoint(1, 1);
    // Unequal distances expose a mix-up of the two directions, which a shift of (1, 1) would hide.
    QTest::newRow("a style that shifts across and down apart") << QPoint(2, 1);
    QTest::newRow("a style that does not shift") << QPoint(0, 0);
}

// While the button is held down its glyph, and the caption beside it, move as far as the style
// moves a pressed button's contents.
void TestGlyphButton::pressedContentsShiftAsTheStyleSays()
{
    QFETCH(QPoint, shift);

    // setStyle() does not take ownership. The style is declared before the button so that it is
    // destroyed after it.
    ShiftingStyle style(shift);
    const QColor glyphColour(255, 0, 0);
    QImage picture = filled(glyphColour);
    picture.setPixelColor(0, 15, Qt::blue);
    TGlyphButton button(QStringLiteral("&Kopieren"));
    button.setStyle(&style);
    button.resize(97, 21);
    button.setGlyph({picture});

    // The same button is grabbed raised and then down, so the difference of the corners is the
    // shift alone, wherever the glyph sits at first: from (10, 2) to (12, 3) gives (2, 1).
    const QRect up = boundsOf(button.grab().toImage(), glyphColour);
    button.setDown(true);
    const QRect down = boundsOf(button.grab().toImage(), glyphColour);
    // Without this, a glyph that is never drawn would give two null rectangles, whose difference
    // of (0, 0) passes the row that does not shift.
    QVERIFY(!up.isEmpty());
    QCOMPARE(down.topLeft() - up.topLeft(), shift);
}

void TestGlyphButton::resourceGlyphs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("transparentColour");
    QTest::addColumn<int>("size");
    QTest::newRow("Encode on bright green") << ":/glyphs/encode.xpm" << QColor(0, 255, 0) << 16;
    QTest::newRow("Copy on light grey") << ":/glyphs/copy.xpm" << QColor(192, 192, 192) << 16;
    QTest::newRow("Encode, 32") << ":/glyphs/encode-32.xpm" << QColor(0, 255, 0) << 32;
    QTest::newRow("Copy, 32") << ":/glyphs/copy-32.xpm" << QColor(192, 192, 192) << 32;
}

// The larger pictures are drawn in the colours of the 16 x 16 ones.
void TestGlyphButton::resourceGlyphs()
{
    QFETCH(QString, path);
    QFETCH(QColor, transparentColour);
    QFETCH(int, size);

    const QImage picture(path);
    // A path that cannot be loaded gives a null image of size 0 x 0, which fails here before any
    // pixel is read.
    QCOMPARE(picture.size(), QSize(size, size));
    const QSet<QRgb> colours = coloursOf(picture);
    QVERIFY(colours.size() <= 16);
    QCOMPARE(picture.pixelColor(0, size - 1), transparentColour);
    // Works on a copy because remove() changes the string in place. ":/glyphs/copy-32.xpm" becomes
    // ":/glyphs/copy.xpm"; the 16 x 16 rows have nothing to remove and compare the picture with
    // itself.
    const QString small = QString(path).remove(QStringLiteral("-32"));
    QVERIFY(coloursOf(QImage(small)).contains(colours));
}

void TestGlyphButton::pictureFollowsDevicePixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("large");
    QTest::newRow("1: the 16 x 16 picture") << 1.0 << false;
    QTest::newRow("1.5: the 32 x 32 one, scaled down") << 1.5 << true;
    QTest::newRow("2: the 32 x 32 one") << 2.0 << true;
}

// A red 16 x 16 and a blue 32 x 32 picture: what Qt draws the glyph's 16 x 16 pixels with on
// a screen of \a ratio device pixels per pixel, as the button's paint event asks for it.
void TestGlyphButton::pictureFollowsDevicePixelRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, large);

    // The two pictures differ in colour, so the colour of the result tells which one was used.
    QImage small = filled(Qt::red);
    small.setPixelColor(0, 15, Qt::green);
    QImage big = filled(Qt::blue, 32);
    big.setPixelColor(0, 31, Qt::green);
    TGlyphButton button(QStringLiteral("Kopieren"));
    button.setGlyph({small, big});

    const QPixmap drawn = button.icon().pixmap(QSize(16, 16), ratio);
    // The pixmap is measured in device pixels: a ratio of 1.5 gives 24 x 24.
    QCOMPARE(drawn.size(), QSize(16, 16) * ratio);
    const QImage image = drawn.toImage();
    // The centre lies far from the green key corner, so smoothing during scaling cannot tint it.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    QCOMPARE(centre, large ? QColor(Qt::blue) : QColor(Qt::red));
}

// The faces run from light grey to black, so outlines drawn dark are tested both where they
// already stand out and where they would vanish.
void TestGlyphButton::outlineLegibleOnFace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("face");
    QTest::newRow("Encode, Fusion light") << ":/glyphs/encode.xpm" << QColor(0xef, 0xef, 0xef);
    QTest::newRow("Copy, Fusion light") << ":/glyphs/copy.xpm" << QColor(0xef, 0xef, 0xef);
    QTest::newRow("Encode, qt6ct darker") << ":/glyphs/encode.xpm" << QColor(0x42, 0x42, 0x45);
    QTest::newRow("Copy, qt6ct darker") << ":/glyphs/copy.xpm" << QColor(0x42, 0x42, 0x45);
    QTest::newRow("Encode, Adwaita-dark") << ":/glyphs/encode.xpm" << QColor(0x35, 0x35, 0x35);
    QTest::newRow("Encode 32, black face") << ":/glyphs/encode-32.xpm" << QColor(Qt::black);
    QTest::newRow("Copy 32, navy face") << ":/glyphs/copy-32.xpm" << QColor(0, 0, 0x80);
}

// Each glyph pixel that borders the face stands out from it by WCAG's 3 : 1 for graphics;
// the face is set after the glyph, as when the colour scheme changes while the program runs.
void TestGlyphButton::outlineLegibleOnFace()
{
    QFETCH(QString, path);
    QFETCH(QColor, face);

    const QImage picture(path);
    TGlyphButton button(QStringLiteral("Kodieren"));
    button.setGlyph({picture});
    button.setPalette(withButtonFace(face));
    const QSize size = picture.size();
    const QImage glyph = button.icon().pixmap(size).toImage();
    // Equal sizes are what allow (x, y) to mean the same pixel in the source picture and in the
    // drawn glyph below.
    QCOMPARE(glyph.size(), size);
    // The source picture decides which pixels are transparent, since the drawn glyph may have
    // changed colours.
    const QRgb key = picture.pixel(0, size.height() - 1);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (picture.pixel(x, y) == key)
                continue;
            // Only the four direct neighbours count, not the diagonal ones. The x and y tests keep
            // the reads inside the picture, so a pixel at its edge does not border the face for
            // that reason alone.
            const bool bordersFace = (x > 0 && picture.pixel(x - 1, y) == key) ||
                                     (x + 1 < size.width() && picture.pixel(x + 1, y) == key) ||
                                     (y > 0 && picture.pixel(x, y - 1) == key) ||
                                     (y + 1 < size.height() && picture.pixel(x, y + 1) == key);
            if (bordersFace) {
                const double ratio = wcagContrast(glyph.pixelColor(x, y), face);
                // Names the ratio and the pixel in a failure, for example "2.41 : 1 at 3, 7".
                const QString where =
                    QStringLiteral("%1 : 1 at %2, %3").arg(ratio, 0, 'f', 2).arg(x).arg(y);
                QVERIFY2(ratio >= 3.0, qPrintable(where));
            }
        }
    }
}

// On the faces the pictures were drawn for, every pixel keeps its colour.
void TestGlyphButton::lightFaceKeepsColours()
{
    const QImage picture(QStringLiteral(":/glyphs/encode.xpm"));
    TGlyphButton button(QStringLiteral("Kodieren"));
    // The glyph is set on a dark face first and the light one follows. Colours adapted for navy
    // must therefore be undone, which works only if they are derived from the original picture
    // again.
    button.setPalette(withButtonFace(QColor(0, 0, 0x80)));
    button.setGlyph({picture});
    button.setPalette(withButtonFace(QColor(0xef, 0xef, 0xef)));
    // Without an alpha channel both images report opaque values, so the raw QRgb numbers can be
    // compared.
    const QImage glyph = button.icon().pixmap(16).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb key = picture.pixel(0, 15);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Key pixels are left out, as they are transparent in the glyph and have no colour of
            // their own to keep.
            if (picture.pixel(x, y) != key)
                QCOMPARE(glyph.pixel(x, y), picture.pixel(x, y));
        }
    }
}

QTEST_MAIN(TestGlyphButton)
#include "tst_tglyphbutton.moc"
