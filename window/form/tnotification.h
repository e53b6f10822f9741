#pragma once

#include <QRect>
#include <QWidget>

class QLabel;

/**
 * An invisible notification for assistive technology: a screen reader speaks it, and shows
 * its text on the braille display, each time it appears. It draws nothing and takes no space
 * or focus, so the window looks and behaves as without it.
 */
class TNotification : public QWidget
{
    Q_OBJECT

public:
    explicit TNotification(QWidget *parent = nullptr);

    /// Announces \a text once, replacing any earlier notification; the empty text is not
    /// announced.
    void announce(const QString &text);
    /// Places the text, as assistive technology sees it, centred in \a area of the parent,
    /// where the parent draws it, so that flat review and say-all read it there.
    void setTextArea(const QRect &area);

private:
    void placeText();

    QLabel *m_label = nullptr;
    QRect m_area;
};
