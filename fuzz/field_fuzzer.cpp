// Drives the window's address field with any text, lone surrogates and characters beyond
// Latin-1 included: only a text of address characters may become valid, and the anchor it
// gives must decode to exactly what the field shows.

#include "address_chars.h"
#include "anchor_oracle.h"
#include "fuzz_text.h"
#include "resourcestrings.h"
#include "tformmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fuzzoracle::require;

// Qt's one-line field holds at most this many UTF-16 units.
constexpr int FieldLimit = 32767;

struct Window {
    TformMain form;
    QLineEdit *edEmail = form.findChild<QLineEdit *>(QStringLiteral("edEmail"));
    QCheckBox *cbAddressInLink = form.findChild<QCheckBox *>(QStringLiteral("cbAddressInLink"));
    QPushButton *btnEncode = form.findChild<QPushButton *>(QStringLiteral("btnEncode"));
    QWidget *pnlMsg = form.findChild<QWidget *>(QStringLiteral("pnlMsg"));
    QPlainTextEdit *memoResult = form.findChild<QPlainTextEdit *>(QStringLiteral("memoResult"));
};

Window &window()
{
    static Window *shown = [] {
        fuzzoracle::startApplication();
        auto *created = new Window;
        created->form.show();
        return created;
    }();
    return *shown;
}

bool onlyAddressChars(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 && isAddressChar(static_cast<char>(c.unicode()));
    });
}

} // namespace

// The first byte sets the check box, the rest is the text put into the field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const bool addressAsText = (bytes.front() & 1) != 0;
    const QString text = fuzzoracle::textFrom(bytes.substr(1));

    Window &w = window();
    w.edEmail->clear();
    w.cbAddressInLink->setChecked(addressAsText);
    w.edEmail->setText(text);

    const QString shown = w.edEmail->text();
    require(shown == text.left(FieldLimit), "the field holds the text up to its limit");
    if (!onlyAddressChars(shown)) {
        require(!w.btnEncode->isEnabled(), "Encode refused for a character outside addresses");
        require(w.pnlMsg->property("caption").toString() ==
                    QString::fromUtf8(quendrel::SAddressBadChars.data(),
                                      static_cast<qsizetype>(quendrel::SAddressBadChars.size())),
                "a character outside addresses is named as such");
        return 0;
    }
    if (!w.btnEncode->isEnabled())
        return 0;
    w.btnEncode->click();
    const QByteArray anchor = w.memoResult->toPlainText().toLatin1();
    fuzzoracle::requireAnchorOf(std::string_view(anchor.constData(), anchor.size()),
                                shown.toStdString(), addressAsText);
    return 0;
}
