#pragma once

#include <QPlainTextEdit>

/**
 * A multi-line edit whose copies and drags carry its characters exactly and as plain text
 * only: the rich flavours that QPlainTextEdit offers besides (HTML, Markdown, ODF) rewrite a
 * one-line anchor, and its plain text turns no-break spaces into spaces.
 */
class TPlainTextMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TPlainTextMemo(QWidget *parent = nullptr);

    /// The selected characters as they stand; paragraph and line separators become line feeds.
    QString selectedPlainText() const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
};
