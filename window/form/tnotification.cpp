#include "tnotification.h"

#include <QLabel>
#include <QStyle>

TNotification::TNotification(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    // Zero-sized, the notification clips its text away and takes no clicks, while assistive
    // technology still finds the text, with the place the label claims.
    setGeometry(0, 0, 0, 0);
    m_label->setAlignment(Qt::AlignCenter);
    placeText();
    hide();
}

// A screen reader speaks a notification when it becomes showing: hiding it first makes every
// new text appear anew. The braille display takes its line from the label child.
void TNotification::announce(const QString &text)
{
    hide();
    m_label->setText(text);
    placeText();
    if (!text.isEmpty())
        show();
}

void TNotification::setTextArea(const QRect &area)
{
    m_area = area;
    placeText();
}

void TNotification::placeText()
{
    const QSize size = m_label->fontMetrics().size(Qt::TextSingleLine, m_label->text());
    m_label->setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter,
                                             size.boundedTo(m_area.size()), m_area));
}
