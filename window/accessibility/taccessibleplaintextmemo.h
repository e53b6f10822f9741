#pragma once

#include <QAccessibleWidget>

class QPlainTextEdit;
class QTextCursor;

/**
 * The result box as assistive technology reads it: as Qt's own interface, rows and places
 * alike, except for the row that holds the text cursor. Screen readers read that row when the
 * box takes the focus, and a selection that the row break cuts would be heard in part only
 * ("T</A> selected." for a placeholder marked across the break); so while text is selected,
 * the row at the text cursor is told as the rows that the selection spans.
 */
class TAccessiblePlainTextMemo : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface
{
public:
    explicit TAccessiblePlainTextMemo(QPlainTextEdit *memo);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    QPlainTextEdit *memo() const;
    QTextCursor cursorAt(int offset) const;
    QPair<int, int> boundaries(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QPair<int, int> rowsOfSelection() const;
    QPoint scrollPosition() const;
};
