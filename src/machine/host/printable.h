// Outside text (options, key names, file names, manifests, data) as a message shows it on a
// terminal: control bytes and bytes that are no UTF-8 never reach it raw.
#pragma once

#include <string>
#include <string_view>

namespace machine::host {

// The text with every C0 and C1 control character, DEL and every byte that is not part of
// well-formed UTF-8 written as \xNN; everything else (letters of any script) as it is.
std::string Printable(std::string_view text);

}  // namespace machine::host
