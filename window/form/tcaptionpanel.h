#pragma once

#include <QFrame>
#include <QString>

class TNotification;

/**
 * A panel with a lowered bevel whose caption is one line drawn centred on its face,
 * behind the controls it holds. The caption is also the panel's accessible name, so
 * assistive technology is told whenever it changes, and each new caption is announced
 * as a notification, which screen readers speak wherever the focus is, and which flat review
 * reads where the caption is drawn.
 */
class TCaptionPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit TCaptionPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    /// Shows \a caption on the panel's face, sets it as the accessible name and announces it.
    void setCaption(const QString &caption);
    /// Announces \a text to assistive technology alone, the face left as it is; the next new
    /// caption, or the empty text, withdraws it.
    void notify(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_caption;
    TNotification *m_notification = nullptr;
    TNotification *m_notice = nullptr;
};
