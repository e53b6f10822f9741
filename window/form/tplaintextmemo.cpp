/*
 * Builds the plain text of the selection once, for copies and drags as for direct callers.
 */
#include "tplaintextmemo.h"

#include <QMimeData>
#include <QTextCursor>

TPlainTextMemo::TPlainTextMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{}

QString TPlainTextMemo::selectedPlainText() const
{
    // The cursor marks a paragraph's end with U+2029, not a line feed.
    QString text = textCursor().selectedText();
    for (const QChar separator : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(separator, u'\n');
    return text;
}

QMimeData *TPlainTextMemo::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(selectedPlainText());
    return mime;
}
