// StatePath: the field of the state line that `expect state.FIELD ...` reads. Parts are
// separated by dots; `name#ID` picks, from the list `name`, the element whose "id" is ID
// (`state.trophies#2.open`).
#pragma once

#include "Expectation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi {

class StatePath {
public:
    struct Part {
        std::string name;
        std::optional<ScriptValue> id;
    };

    // `text` is what follows "state.". Throws ScriptError (malformed) when it is not a field.
    static StatePath parse(std::string_view text);

    const std::string& text() const { return text_; }
    // The value, or null with `why` saying which part is missing.
    const nlohmann::ordered_json* find(const nlohmann::ordered_json& state, std::string* why) const;

private:
    std::string text_;
    std::vector<Part> parts_;
};

} // namespace tovi
