#pragma once

#include <QPushButton>

class QImage;

/// A push button that shows a 16 x 16 glyph left of its caption, GlyphGap pixels apart.
class TGlyphButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int GlyphSize = 16;
    static constexpr int GlyphGap = 8;

    explicit TGlyphButton(const QString &text, QWidget *parent = nullptr);

    /// Sets the glyph from \a picture; every pixel of its lower-left pixel's colour is transparent.
    void setGlyph(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
};
