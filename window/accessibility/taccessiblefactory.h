#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

/**
 * Gives the window's own widgets the roles a screen reader needs: Qt exposes a plain
 * top-level widget as a filler and a QFrame as a frame, which screen readers take for a
 * window of its own, and a label's links not at all; a text field's text attributes as
 * runs that the screen reader can join.
 */
class TAccessibleFactory
{
public:
    /// Installs the factory with Qt; installing it again changes nothing.
    static void install();

private:
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
