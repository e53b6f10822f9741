/*
 * Paints a caption on a framed panel and speaks through two notifications, one for the caption and
 * one for passing notices, both kept to the panel's contents area.
 */
#include "tcaptionpanel.h"

#include "tnotification.h"

#include <QPainter>
#include <QStyle>

TCaptionPanel::TCaptionPanel(QWidget *parent)
    : QFrame(parent)
    , m_notification(new TNotification(this))
    , m_notice(new TNotification(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void TCaptionPanel::setCaption(const QString &caption)
{
    // An unchanged caption is not announced again, and a standing notice stays.
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption);
    m_notice->announce(QString());
    m_notification->announce(caption);
    update();
}

void TCaptionPanel::notify(const QString &text)
{
    m_notice->announce(text);
}

void TCaptionPanel::paintEvent(QPaintEvent *event)
{
    // The frame is painted first so that the caption lies on top.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, palette(),
                          isEnabled(), m_caption, QPalette::WindowText);
}

void TCaptionPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    for (TNotification *notification : {m_notification, m_notice})
        notification->setTextArea(contentsRect());
}
