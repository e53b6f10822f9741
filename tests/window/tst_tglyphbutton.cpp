#include "tglyphbutton.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QImage filled(QColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Columns of \a shot that hold at least one pixel of exactly \a colour.
QList<int> columnsWith(const QImage &shot, QColor colour)
{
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

} // namespace

class TestGlyphButton : public QObject
{
    Q_OBJECT

private slots:
    void lowerLeftColourIsTransparent_data();
    void lowerLeftColourIsTransparent();
    void glyphLeftOfCaptionWithGap();
    void resourceGlyphs_data();
    void resourceGlyphs();
};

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
    QPainter(&picture).fillRect(6, 6, 4, 4, probe);
    TGlyphButton button(QStringLiteral("Kopieren"));
    button.resize(97, 21);
    button.setGlyph(picture);

    const QImage shot = button.grab().toImage();
    QCOMPARE(!columnsWith(shot, probe).isEmpty(), probeVisible);
    QVERIFY(!columnsWith(shot, QColor(0, 0, 128)).isEmpty());
    QVERIFY(columnsWith(shot, lowerLeft).isEmpty() || lowerLeft == probe);
}

void TestGlyphButton::glyphLeftOfCaptionWithGap()
{
    const QColor glyphColour(255, 0, 0);
    QImage picture = filled(glyphColour);
    picture.setPixelColor(0, 15, Qt::blue);
    TGlyphButton button(QStringLiteral("&Kopieren"));
    button.resize(97, 21);
    button.setGlyph(picture);

    const QImage shot = button.grab().toImage();
    const QList<int> glyphColumns = columnsWith(shot, glyphColour);
    QCOMPARE(glyphColumns.size(), 16);
    const int glyphRight = glyphColumns.last();
    const int textLeft =
        leftmostInkRightOf(shot, glyphRight, button.palette().color(QPalette::ButtonText));
    // The access key's underline under the first letter starts at the caption's origin.
    QCOMPARE(textLeft - glyphRight - 1, 8);
}

void TestGlyphButton::resourceGlyphs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("transparentColour");
    QTest::newRow("Encode on bright green") << ":/glyphs/encode.xpm" << QColor(0, 255, 0);
    QTest::newRow("Copy on light grey") << ":/glyphs/copy.xpm" << QColor(192, 192, 192);
}

void TestGlyphButton::resourceGlyphs()
{
    QFETCH(QString, path);
    QFETCH(QColor, transparentColour);

    const QImage picture(path);
    QCOMPARE(picture.size(), QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            colours.insert(picture.pixel(x, y));
    QVERIFY(colours.size() <= 16);
    QCOMPARE(picture.pixelColor(0, 15), transparentColour);
}

QTEST_MAIN(TestGlyphButton)
#include "tst_tglyphbutton.moc"
