#pragma once

#include <string>

namespace quendrel {

/// The bytes JavaScript writes in before a call: its address or page.
std::string &WebInput();

/// The bytes a call leaves for JavaScript to read: a message, an anchor or a page.
std::string &WebOutput();

} // namespace quendrel
