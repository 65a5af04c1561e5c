// StatePath: parsing and reading a field of the state line.
#include "StatePath.h"

#include "ScriptError.h"

namespace tovi {

// Splits at the dots first and then at the first # of each part: trophies#2.open becomes trophies
// with id 2, then open. An id can therefore not contain a dot.
StatePath StatePath::parse(std::string_view text) {
    StatePath path;
    path.text_ = "state." + std::string(text);
    while (true) {
        const auto dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        Part p;
        if (const auto hash = part.find('#'); hash != std::string_view::npos) {
            const std::string_view id = part.substr(hash + 1);
            if (id.empty())
                throw ScriptError("bad state field \"" + path.text_ + "\": no id after #");
            p.id = ScriptValue::parse(ScriptToken{std::string(id), false});
            part = part.substr(0, hash);
        }
        // Tested after the id is cut off, so #2 without a list name is refused, as are an empty
        // field, a double dot and a trailing one.
        if (part.empty())
            throw ScriptError("bad state field \"" + path.text_ + "\": empty name");
        p.name = std::string(part);
        path.parts_.push_back(std::move(p));
        if (dot == std::string_view::npos)
            break;
        text = text.substr(dot + 1);
    }
    return path;
}

// The result points into `state` and lasts only as long as it does. `why` is written without a
// null check, so it must be given. `walked` collects the path resolved so far for the message.
const nlohmann::ordered_json* StatePath::find(const nlohmann::ordered_json& state, std::string* why) const {
    const nlohmann::ordered_json* at = &state;
    std::string walked = "state";
    for (const auto& part : parts_) {
        // A number or list where an object is needed counts as a missing field.
        const auto it = at->is_object() ? at->find(part.name) : at->end();
        if (!at->is_object() || it == at->end()) {
            *why = walked + " has no field \"" + part.name + "\"";
            return nullptr;
        }
        at = &*it;
        walked += "." + part.name;
        if (!part.id)
            continue;
        // The first match wins if ids repeat. Elements that are not objects or have no "id" are
        // skipped, and a value that is not a list ends in the same "no element" message.
        const nlohmann::ordered_json* element = nullptr;
        if (at->is_array())
            for (const auto& e : *at)
                if (e.is_object() && e.contains("id") && compareValue(e["id"], CompareOp::Equal, *part.id)) {
                    element = &e;
                    break;
                }
        if (!element) {
            *why = walked + " has no element with id " + part.id->show();
            return nullptr;
        }
        at = element;
        walked += "#" + part.id->text;
    }
    return at;
}

} // namespace tovi
