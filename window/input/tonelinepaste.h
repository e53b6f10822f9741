#pragma once

#include <QClipboard>
#include <QObject>

class QContextMenuEvent;
class QDropEvent;
class QLineEdit;

/**
 * Joins pasted and dropped text into one line before it reaches a one-line field, as the
 * platform's one-line fields and browsers' text inputs do: a copied line's break, or an
 * address wrapped over two lines, must not end up inside the field. Paste keys, the context
 * menu, middle-click and drops all go through it; each paste stays one step of the field's
 * undo history.
 */
class TOneLinePaste : public QObject
{
    Q_OBJECT

public:
    /// Watches \a field, which owns the new object.
    explicit TOneLinePaste(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paste(QClipboard::Mode mode);
    bool dropJoined(QDropEvent *event);
    void showContextMenu(const QContextMenuEvent *event);
    void closeUndoStep();

    QLineEdit *m_field;
};
