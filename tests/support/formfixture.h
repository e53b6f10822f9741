#pragma once

#include "tformmain.h"

#include <QString>

#include <string_view>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/**
 * A fresh main window, shown and active, with every control found once by its object name.
 * Test classes derive from it, call createForm() in init() and destroyForm() in cleanup(),
 * and use the controls under their own names.
 */
class FormFixture
{
protected:
    /// Creates and shows the window; fails the running test when a control is missing.
    void createForm();
    void destroyForm();

    /// The control with the object name \a name, for tables that name their controls.
    QWidget *control(const QString &name) const;
    /// The message line as the window shows it.
    QString shownMessage() const;
    bool resultShown() const;
    /// Types \a keys into the address field, one key event per character.
    void typeAddress(const QString &keys);
    /// Types \a address with the option set to \a addressAsText and clicks Encode.
    void encodeAddress(const QString &address, bool addressAsText);

    std::unique_ptr<TformMain> form;
    // On the window, above the panel.
    QLabel *lblEmail = nullptr;
    QLineEdit *edEmail = nullptr;
    QPushButton *btnEncode = nullptr;
    QCheckBox *cbAddressInLink = nullptr;
    // The panel with the message line, and the result area it holds.
    QWidget *pnlMsg = nullptr;
    QLabel *lblResult = nullptr;
    QPlainTextEdit *memoResult = nullptr;
    QPushButton *btnCopy = nullptr;
    // Docked to the bottom edge.
    QLabel *lblCopyright = nullptr;
};

/// One key press per character, as a user types it: printable ASCII as its key; tab, line
/// feed and backspace as the Tab, Return and Backspace keys, the line separator as
/// Shift+Return; anything else (control characters, letters beyond ASCII, a surrogate pair as
/// one) as the text a layout delivers.
void typeInto(QWidget *widget, const QString &keys);

/// Qt's default limit of a one-line field, which the address field keeps.
constexpr int FieldLimit = 32767;

/// The one character \a code, a surrogate pair beyond the BMP.
QString fromUcs4(char32_t code);
/// A valid address of exactly FieldLimit characters.
QString longestValidAddress();

/// A text of expected_texts.h (UTF-8) as the window shows it.
QString shownText(std::string_view utf8);

/// The anchor for \a address, written out independently of the encoding core.
QString expectedAnchor(const QString &address, bool addressAsText);

/// The columns "typed" and "copiedTail" with a row for each kind of text typed after the
/// anchor that a copy must carry unchanged: what is typed, and what the copy then ends with.
void addExactCopyRows();
