#pragma once

class QAccessibleEvent;
class QPlainTextEdit;

/**
 * Tells assistive technology of a text's selection only where it was last told the focus is.
 * The window sets the result box's selection while the user is elsewhere (each rebuild, the
 * marked placeholder, Copy), and a field selects its text on Tab before Qt tells of the focus
 * it takes; a screen reader such as Orca speaks each such change as if the user had made it,
 * then the check box or the focus says it again. The selection stays what assistive
 * technology reads when it asks. A change of a multi-line box's text is told with the text it
 * removed, where Qt tells only as many spaces. Every other event goes on unchanged.
 */
class TAccessibleUpdateFilter
{
public:
    /// Installs the filter in front of the update handler of the moment, or of Qt's own
    /// delivery to the platform; installing it again changes nothing.
    static void install();

private:
    static void filter(QAccessibleEvent *event);
    static void passOnWithRemovedText(QAccessibleEvent *event, QPlainTextEdit *edit);
    static void passOn(QAccessibleEvent *event);
};
