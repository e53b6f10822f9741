/*
 * Answers assistive technology by forwarding to the QLineEdit, and keeps no copy of text, cursor
 * or selection. Characters are read and measured from the displayed text, so a masked field stays
 * masked, while edits work on the real text and first check that the field is not read-only.
 */
#include "taccessiblelineedit.h"

#include <QFontMetrics>
#include <QLineEdit>

TAccessibleLineEdit::TAccessibleLineEdit(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{}

QLineEdit *TAccessibleLineEdit::edit() const
{
    return static_cast<QLineEdit *>(widget());
}

// A password field tells only its masked text.
QString TAccessibleLineEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return edit()->displayText();
    return QAccessibleWidget::text(t);
}

void TAccessibleLineEdit::setText(QAccessible::Text t, const QString &text)
{
    // QLineEdit's read-only flag stops the user's typing but not setText, so it has to be checked
    // here.
    if (t == QAccessible::Value && !edit()->isReadOnly())
        edit()->setText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State TAccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    // Every echo mode but Normal counts, including NoEcho, which displays nothing.
    state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

// The casts matter: each text interface is a separate base at its own address within the object,
// and a plain this returned as void pointer would be read as the wrong type.
void *TAccessibleLineEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TAccessibleLineEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so index 0 is the only one; other indexes get the
    // empty range 0 to 0.
    if (selectionIndex != 0 || !edit()->hasSelectedText())
        return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
}

int TAccessibleLineEdit::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void TAccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TAccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void TAccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The interface gives an exclusive end, QLineEdit wants a length: 2 to 5 becomes start 2,
    // length 3.
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int TAccessibleLineEdit::cursorPosition() const
{
    return edit()->cursorPosition();
}

void TAccessibleLineEdit::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString TAccessibleLineEdit::text(int startOffset, int endOffset) const
{
    return edit()->displayText().mid(startOffset, endOffset - startOffset);
}

int TAccessibleLineEdit::characterCount() const
{
    return static_cast<int>(edit()->displayText().size());
}

// Measured from the text cursor, the one place the field tells, so its scrolling is allowed for.
// Qt draws the cursor in the middle of the rectangle it gives for it.
QRect TAccessibleLineEdit::characterRect(int offset) const
{
    const QString shown = edit()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(edit()->font());
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Starts at the cursor's middle and moves by the difference between the text widths before
    // offset and before the cursor. With characters 8 pixels wide, the cursor at position 5 and
    // its middle at 42, offset 2 gives 42 + 16 - 40 = 18.
    const int x = cursor.left() + cursor.width() / 2 +
                  metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
    // The difference of two prefix widths, so that this right edge is exactly the next character's
    // left edge.
    const int width = metrics.horizontalAdvance(shown.left(offset + 1)) -
                      metrics.horizontalAdvance(shown.left(offset));
    return {edit()->mapToGlobal(QPoint(x, cursor.top())), QSize(width, cursor.height())};
}

int TAccessibleLineEdit::offsetAtPoint(const QPoint &point) const
{
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void TAccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // The field keeps its cursor in view, so the start goes last: the cursor stays there.
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
}

QString TAccessibleLineEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TAccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TAccessibleLineEdit::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TAccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Equal offsets replace nothing and so insert: "x" at 3 turns "abcd" into "abcxd". setText
    // also moves the cursor to the end and clears the undo history.
    if (!edit()->isReadOnly())
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
}
