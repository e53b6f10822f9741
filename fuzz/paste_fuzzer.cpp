// Pastes any text into a one-line field behind the paste filter: the field gains the text
// without its line breaks, cut at the field's limit, and one undo takes the paste back.

#include "anchor_oracle.h"
#include "fuzz_text.h"
#include "tonelinepaste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using fuzzoracle::require;

QLineEdit &field()
{
    static QLineEdit *shown = [] {
        fuzzoracle::startApplication();
        auto *created = new QLineEdit;
        new TOneLinePaste(created);
        created->show();
        return created;
    }();
    return *shown;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

void press(QLineEdit &target, QKeySequence::StandardKey key)
{
    const QKeyCombination combination = QKeySequence(key)[0];
    QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(&target, &event);
}

} // namespace

// The first byte is how many characters of the text stand in the field before the paste.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const QString text = fuzzoracle::textFrom(bytes.substr(1));
    const qsizetype kept =
        std::min<qsizetype>(static_cast<unsigned char>(bytes.front()), text.size());
    const QString before = text.left(kept);
    const QString pasted = text.mid(kept);

    QLineEdit &target = field();
    target.setText(before);
    QGuiApplication::clipboard()->setText(pasted);
    press(target, QKeySequence::Paste);

    QString joined = pasted;
    joined.removeIf(isLineBreak);
    const QString expected = before + joined.left(target.maxLength() - before.size());
    require(target.text() == expected,
            "the paste arrives without its line breaks, up to the limit");
    press(target, QKeySequence::Undo);
    require(target.text() == before, "one undo takes the paste back");
    return 0;
}
