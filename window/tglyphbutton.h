#pragma once

#include <QImage>
#include <QList>
#include <QPushButton>

/**
 * A push button that shows a 16 x 16 glyph left of its caption, GlyphGap pixels apart. The
 * glyph may come in several sizes, of which Qt draws the one that fits the screen's device
 * pixel ratio. On a dark button face the glyph is drawn with its lightness mirrored, its
 * outline kept at least DarkFaceContrast : 1 against the face.
 */
class TGlyphButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int GlyphSize = 16;
    static constexpr int GlyphGap = 8;
    /// WCAG's 3 : 1 for graphics, with room for the styles' shading of the face.
    static constexpr double DarkFaceContrast = 3.5;

    explicit TGlyphButton(const QString &text, QWidget *parent = nullptr);

    /// Sets the glyph from \a picture; every pixel of its lower-left pixel's colour is transparent.
    void setGlyph(const QImage &picture);
    /// Sets the glyph from one picture per size, each keyed by its own lower-left pixel.
    void setGlyph(const QList<QImage> &pictures);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateGlyph();

    QList<QImage> m_pictures;
};
