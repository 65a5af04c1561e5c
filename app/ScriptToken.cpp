// ScriptToken: splitting a script line into words.
#include "ScriptToken.h"

#include "ScriptError.h"

namespace tovi {

// A blank line gives no words. A quote opens a quoted word only at the word's start: a"b c" splits
// into a"b and c", while "a"b gives a and b.
std::vector<ScriptToken> tokenize(std::string_view line) {
    std::vector<ScriptToken> out;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        ScriptToken token;
        if (line[i] == '"') {
            // Set even for "", which yields an empty word rather than none.
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    token.text += line[i++];
                else
                    token.text += c;
            }
            if (!closed)
                throw ScriptError("unterminated quote");
        } else {
            while (i < line.size() && !blank(line[i]))
                token.text += line[i++];
        }
        out.push_back(std::move(token));
    }
    return out;
}

} // namespace tovi
