#pragma once

// Fuzz bytes as the text of a Qt field, for the targets that drive the window's own controls.

#include <QApplication>
#include <QString>

#include <string_view>

namespace fuzzoracle {

/// Each byte is one Latin-1 character, so that the address dictionary and short mutations
/// reach addresses; 0xFF and the two bytes after it are one UTF-16 unit of any value, lone
/// surrogates and characters beyond Latin-1 included.
inline QString textFrom(std::string_view bytes)
{
    constexpr unsigned char AnyUnit = 0xFF;
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == AnyUnit && i + 2 < bytes.size()) {
            const auto high = static_cast<unsigned char>(bytes[i + 1]);
            const auto low = static_cast<unsigned char>(bytes[i + 2]);
            text += QChar(static_cast<char16_t>(high << 8 | low));
            i += 2;
        } else {
            text += QChar(byte);
        }
    }
    return text;
}

/// One application for the whole run, on Qt's offscreen platform unless one is chosen; it
/// stays until the process ends, as libFuzzer ends it from anywhere.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzzer";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
}

} // namespace fuzzoracle
