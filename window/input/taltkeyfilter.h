#pragma once

#include <QObject>

/**
 * Keeps Alt and Meta chords out of the text of the fields it is installed on: Alt plus a
 * letter is an access key or nothing, never typed text, as in the platform's own fields.
 * AltGr, the key that composes characters such as the at-sign, keeps typing.
 */
class TAltKeyFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
