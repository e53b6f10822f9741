/*
 * Answers assistive technology's questions about a plain-text box straight from the widget, with
 * no copy of its text or selection held here that could fall out of step. Offsets are document
 * positions, in which a paragraph break counts as one character. Reading, selecting and editing
 * start from cursorAt, whose detached cursor moves the box's own only once it is handed back with
 * setTextCursor. The queries by unit go through boundaries to text, the row at the text cursor
 * through rowsOfSelection.
 */
#include "taccessibleplaintextmemo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

TAccessiblePlainTextMemo::TAccessiblePlainTextMemo(QPlainTextEdit *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{}

QPlainTextEdit *TAccessiblePlainTextMemo::memo() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

QString TAccessiblePlainTextMemo::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return memo()->toPlainText();
    return QAccessibleWidget::text(t);
}

void TAccessiblePlainTextMemo::setText(QAccessible::Text t, const QString &text)
{
    // setPlainText replaces the whole document and clears its undo history, while replaceText
    // edits through a cursor and can be undone.
    if (t == QAccessible::Value && !memo()->isReadOnly())
        memo()->setPlainText(text);
    else
        QAccessibleWidget::setText(t, text);
}

QAccessible::State TAccessiblePlainTextMemo::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.editable = !memo()->isReadOnly();
    state.readOnly = memo()->isReadOnly();
    return state;
}

void *TAccessiblePlainTextMemo::interface_cast(QAccessible::InterfaceType type)
{
    // The cast comes before the conversion to a void pointer, because each base class sits at its
    // own address within the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QTextCursor TAccessiblePlainTextMemo::cursorAt(int offset) const
{
    // textCursor returns a copy, so moving it leaves the box's cursor alone; setPosition without
    // KeepAnchor also drops the copy's selection.
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(offset);
    return cursor;
}

void TAccessiblePlainTextMemo::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = memo()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int TAccessiblePlainTextMemo::selectionCount() const
{
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

void TAccessiblePlainTextMemo::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TAccessiblePlainTextMemo::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = memo()->textCursor();
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

void TAccessiblePlainTextMemo::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

int TAccessiblePlainTextMemo::cursorPosition() const
{
    return memo()->textCursor().position();
}

void TAccessiblePlainTextMemo::setCursorPosition(int position)
{
    memo()->setTextCursor(cursorAt(position));
}

QString TAccessiblePlainTextMemo::text(int startOffset, int endOffset) const
{
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    // selectedText separates paragraphs by U+2029; swapping one character for one keeps places in
    // the string in step with document offsets.
    return cursor.selectedText().replace(QChar(QChar::ParagraphSeparator), u'\n');
}

QPair<int, int>
TAccessiblePlainTextMemo::boundaries(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    return QAccessible::qAccessibleTextBoundaryHelper(cursorAt(offset), boundaryType);
}

QString TAccessiblePlainTextMemo::textBeforeOffset(int offset,
                                                   QAccessible::TextBoundaryType boundaryType,
                                                   int *startOffset, int *endOffset) const
{
    // One before the unit's start lies in the unit before: in "ab\ncd" the line at 4 runs from 3
    // to 5, so 2 is asked and the answer is 0 to 2.
    const QPair<int, int> before =
        boundaries(boundaries(offset, boundaryType).first - 1, boundaryType);
    *startOffset = before.first;
    *endOffset = before.second;
    return text(before.first, before.second);
}

QString TAccessiblePlainTextMemo::textAfterOffset(int offset,
                                                  QAccessible::TextBoundaryType boundaryType,
                                                  int *startOffset, int *endOffset) const
{
    const QPair<int, int> after = boundaries(boundaries(offset, boundaryType).second, boundaryType);
    *startOffset = after.first;
    *endOffset = after.second;
    return text(after.first, after.second);
}

// The rows from the selection's first character to its last. A text cursor right after the
// selection at the start of a row counts to the selection's row, so the row after it, which
// holds nothing selected, is not read with it; the review, asking from row to row, then meets
// the selection's row once only.
QPair<int, int> TAccessiblePlainTextMemo::rowsOfSelection() const
{
    const QTextCursor cursor = memo()->textCursor();
    if (!cursor.hasSelection())
        return boundaries(cursor.position(), QAccessible::LineBoundary);
    // In "abc\ndef\nghi" with 1 to 8 selected, the end is the start of the third row; 8 - 1 = 7
    // still lies in the second, so the rows run from 0 to 7. Something is selected here, so the
    // end less one never falls before the start.
    return {boundaries(cursor.selectionStart(), QAccessible::LineBoundary).first,
            boundaries(cursor.selectionEnd() - 1, QAccessible::LineBoundary).second};
}

QString TAccessiblePlainTextMemo::textAtOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int *startOffset, int *endOffset) const
{
    const QPair<int, int> at =
        boundaryType == QAccessible::LineBoundary && offset == cursorPosition()
            ? rowsOfSelection()
            : boundaries(offset, boundaryType);
    *startOffset = at.first;
    *endOffset = at.second;
    return text(at.first, at.second);
}

int TAccessiblePlainTextMemo::characterCount() const
{
    QTextCursor cursor = memo()->textCursor();
    // The last cursor position leaves out the final paragraph mark that
    // QTextDocument::characterCount includes, so "ab\ncd" gives 5 and an empty box 0.
    cursor.movePosition(QTextCursor::End);
    return cursor.position();
}

QPoint TAccessiblePlainTextMemo::scrollPosition() const
{
    return {memo()->horizontalScrollBar()->sliderPosition(),
            memo()->verticalScrollBar()->sliderPosition()};
}

// Where Qt's own interface puts the character, to the pixel: the screen reader's review joins
// the box's first row and its label into one line by these places.
QRect TAccessiblePlainTextMemo::characterRect(int offset) const
{
    const QTextBlock block = memo()->document()->findBlock(offset);
    // At the end of the text there is no position offset + 1, so the character is empty and so is
    // the rectangle.
    const QString character = text(offset, offset + 1);
    if (!block.isValid() || character.isEmpty())
        return {};
    const QTextLayout *layout = block.layout();
    // The layout counts from the start of its paragraph: offset 4 in "ab\ncd" is 1 in a block that
    // starts at 3.
    const int inBlock = offset - block.position();
    const QTextLine row = layout->lineForTextPosition(inBlock);
    if (!row.isValid())
        return {};
    // The font comes from the run of text that holds the character; a paragraph break lies in no
    // fragment, so the block's font stands in.
    QTextBlock::iterator fragment = block.begin();
    while (!fragment.atEnd() && !fragment.fragment().contains(offset))
        ++fragment;
    const QFontMetrics metrics(fragment.atEnd() ? block.charFormat().font()
                                                : fragment.fragment().charFormat().font());
    // Row top plus ascent is the baseline, and the character's top lies its height less descent
    // above that: with row top 0, ascent 12, descent 3 and height 13 it is 2.
    const QPointF topLeft =
        layout->position() + QPointF(row.cursorToX(inBlock),
                                     row.y() + row.ascent() + metrics.descent() - metrics.height());
    // Truncated, not rounded, as Qt does.
    const QRect rect(static_cast<int>(topLeft.x()), static_cast<int>(topLeft.y()),
                     metrics.horizontalAdvance(character), metrics.height());
    return rect.translated(memo()->viewport()->mapToGlobal(QPoint()) - scrollPosition());
}

int TAccessiblePlainTextMemo::offsetAtPoint(const QPoint &point) const
{
    const QPoint inDocument = memo()->viewport()->mapFromGlobal(point) + scrollPosition();
    return memo()->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
}

void TAccessiblePlainTextMemo::scrollToSubstring(int startIndex, int endIndex)
{
    // Going to the end first and the start last lets the start win where the box is too small for
    // both. The text cursor is left at startIndex with nothing selected.
    setCursorPosition(endIndex);
    setCursorPosition(startIndex);
    memo()->ensureCursorVisible();
}

// One run without attributes of its own over the whole text, as for the one-line fields.
QString TAccessiblePlainTextMemo::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void TAccessiblePlainTextMemo::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void TAccessiblePlainTextMemo::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TAccessiblePlainTextMemo::replaceText(int startOffset, int endOffset, const QString &text)
{
    // deleteText and insertText come through here too, so this one check covers them; a
    // QTextCursor would change the document of a read-only box as well.
    if (memo()->isReadOnly())
        return;
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}
