#pragma once

#include <QFrame>
#include <QString>

/**
 * A panel with a lowered bevel whose caption is one line drawn centred on its face,
 * behind the controls it holds. The caption is also the panel's accessible name, so
 * assistive technology is told whenever it changes.
 */
class TCaptionPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit TCaptionPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    /// Shows \a caption on the panel's face and announces it as the new accessible name.
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};
