/*
 * Presents a run of text as a childless accessible object that borrows its validity, window, state
 * and screen origin from its parent, which must therefore outlive it. Whether m_url is empty
 * decides between plain text and link, in the role, the linked state and the action interface
 * alike.
 */
#include "taccessibletextpart.h"

#include <QDesktopServices>

#include <utility>

TAccessibleTextPart::TAccessibleTextPart(QAccessibleInterface *parent, QString text, QUrl url,
                                         std::function<QRect()> placement)
    : m_parent(parent)
    , m_text(std::move(text))
    , m_url(std::move(url))
    , m_placement(std::move(placement))
{}

bool TAccessibleTextPart::isValid() const
{
    return m_parent->isValid();
}

QObject *TAccessibleTextPart::object() const
{
    return nullptr;
}

QWindow *TAccessibleTextPart::window() const
{
    return m_parent->window();
}

QAccessibleInterface *TAccessibleTextPart::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

QAccessibleInterface *TAccessibleTextPart::parent() const
{
    return m_parent;
}

QAccessibleInterface *TAccessibleTextPart::child(int /*index*/) const
{
    return nullptr;
}

int TAccessibleTextPart::childCount() const
{
    return 0;
}

int TAccessibleTextPart::indexOfChild(const QAccessibleInterface * /*child*/) const
{
    return -1;
}

QString TAccessibleTextPart::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? m_text : QString();
}

void TAccessibleTextPart::setText(QAccessible::Text /*t*/, const QString & /*text*/) {}

QRect TAccessibleTextPart::rect() const
{
    // The placement is asked anew on each call, so the place follows a changed layout: 10,4 within
    // a parent at 200,100 becomes 210,104.
    return m_placement().translated(m_parent->rect().topLeft());
}

QAccessible::Role TAccessibleTextPart::role() const
{
    return m_url.isEmpty() ? QAccessible::StaticText : QAccessible::Link;
}

QAccessible::State TAccessibleTextPart::state() const
{
    QAccessible::State state = m_parent->state();
    // The state starts as the parent's, whose focus must not be told again for each run.
    state.focusable = false;
    state.focused = false;
    state.linked = !m_url.isEmpty();
    return state;
}

void *TAccessibleTextPart::interface_cast(QAccessible::InterfaceType type)
{
    // Plain text offers no action interface, so only a link can be pressed.
    if (type == QAccessible::ActionInterface && !m_url.isEmpty())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList TAccessibleTextPart::actionNames() const
{
    return {pressAction()};
}

void TAccessibleTextPart::doAction(const QString &actionName)
{
    // An action of another name is ignored.
    if (actionName == pressAction())
        QDesktopServices::openUrl(m_url);
}

QStringList TAccessibleTextPart::keyBindingsForAction(const QString & /*actionName*/) const
{
    return {};
}
