#pragma once

#include <QString>

#include <string_view>

/// A text of the string resource table (UTF-8) as the window shows it.
inline QString resourceText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
