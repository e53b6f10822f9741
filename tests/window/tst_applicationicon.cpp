#include "tformmain.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// The pictures drawn by hand, pixel for pixel, for the sizes at which the scaled SVG blurs.
const QList<int> HandDrawnSizes{16, 24, 32};

QImage comparable(const QImage &picture)
{
    // Premultiplied, so every fully transparent pixel compares alike whatever colour it keeps.
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage handDrawn(int size)
{
    return comparable(QImage(QStringLiteral(QUENDREL_ICONS_DIR "/quendrel-%1.xpm").arg(size)));
}

QImage icoPicture(int size)
{
    QImageReader reader(QStringLiteral(QUENDREL_ICONS_DIR "/quendrel.ico"), "ico");
    for (int index = 0; index < reader.imageCount(); ++index) {
        reader.jumpToImage(index);
        const QImage picture = reader.read();
        if (picture.size() == QSize(size, size))
            return comparable(picture);
    }
    return {};
}

} // namespace

class TestApplicationIcon : public QObject
{
    Q_OBJECT

private slots:
    void smallSizesAreTheHandDrawnPictures_data();
    void smallSizesAreTheHandDrawnPictures();
};

void TestApplicationIcon::smallSizesAreTheHandDrawnPictures_data()
{
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<int>("size");

    for (int size : HandDrawnSizes) {
        QTest::addRow("window icon %d", size) << QStringLiteral("window") << size;
        QTest::addRow("hicolor theme %d", size) << QStringLiteral("hicolor") << size;
        QTest::addRow("Windows .ico %d", size) << QStringLiteral("ico") << size;
    }
}

// Where the title bar, the task bar, the menus and Explorer show the icon at these sizes, they
// show the hand-drawn picture itself, not one scaled from a larger size.
void TestApplicationIcon::smallSizesAreTheHandDrawnPictures()
{
    QFETCH(QString, carrier);
    QFETCH(int, size);

    const QImage expected = handDrawn(size);
    QCOMPARE(expected.size(), QSize(size, size));
    QImage shown;
    if (carrier == QLatin1String("window")) {
        const TformMain form;
        shown = form.windowIcon().pixmap(QSize(size, size), 1.0).toImage();
    } else if (carrier == QLatin1String("hicolor")) {
        shown = QImage(QStringLiteral(QUENDREL_ICONS_DIR "/quendrel-%1.png").arg(size));
    } else {
        shown = icoPicture(size);
    }
    QCOMPARE(comparable(shown), expected);
}

QTEST_MAIN(TestApplicationIcon)
#include "tst_applicationicon.moc"
