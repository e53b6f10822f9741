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
    /// WCAG's enhanced 7 : 1 for small text, as the Encode glyph shows characters, against the
    /// palette's face; where a style lightens the face it draws (Fusion tints the default button
    /// and shades the face from top to bottom) that still leaves well over the 3 : 1 for graphics.
    static constexpr double DarkFaceContrast = 7.0;

    explicit TGlyphButton(const QString &text, QWidget *parent = nullptr);

    /// Sets the glyph from one picture per size; in each, every pixel of its lower-left pixel's
    /// colour is transparent.
    void setGlyph(const QList<QImage> &pictures);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateGlyph();

    QList<QImage> m_pictures;
};
