/*
 * Paints a one-line caption over a sunken panel and hands each changed caption to a notification
 * child, whose text area follows the panel's contents rectangle.
 */
#include "tcaptionpanel.h"

#include "tnotification.h"

#include <QPainter>
#include <QStyle>

TCaptionPanel::TCaptionPanel(QWidget *parent)
    : QFrame(parent)
    , m_notification(new TNotification(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void TCaptionPanel::setCaption(const QString &caption)
{
    // Setting the same text again stops here, so it is neither repainted nor announced a second
    // time.
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption);
    m_notification->announce(caption);
    update();
}

void TCaptionPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, palette(),
                          isEnabled(), m_caption, QPalette::WindowText);
}

void TCaptionPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_notification->setTextArea(contentsRect());
}
