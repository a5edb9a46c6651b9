// The names of the RIP commands, for listings and messages.
#pragma once

namespace qdrrip {

// "line" for 'L', "get_image" for '1' 'C'; "unknown" for what the language does not have.
const char* CommandName(char code, char letter);

}  // namespace qdrrip
