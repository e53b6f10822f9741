#include "tnotification.h"

#include <QLabel>

TNotification::TNotification(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    // Zero-sized: nothing to see or click, while assistive technology still finds the text.
    setGeometry(0, 0, 0, 0);
    m_label->setGeometry(0, 0, 0, 0);
    hide();
}

// A screen reader speaks a notification when it becomes showing: hiding it first makes every
// new text appear anew. The braille display takes its line from the label child.
void TNotification::announce(const QString &text)
{
    hide();
    m_label->setText(text);
    if (!text.isEmpty())
        show();
}
