// ScriptToken: the words of a script line. Words are separated by blanks; a word in double
// quotes may hold blanks, and \" and \\ inside it stand for " and \.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovi {

struct ScriptToken {
    std::string text;
    bool quoted = false;
};

// Throws ScriptError (malformed) on an unterminated quote.
std::vector<ScriptToken> tokenize(std::string_view line);

} // namespace tovi
