// Expectation: parsing and evaluating the test of an `expect` line.
#include "Expectation.h"

#include "NodePath.h"
#include "ScriptError.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace tovi {

namespace {

// Reads the test that ends an expect line and decides it against a JSON value.
// Expectation::parse() chooses the form from the first word, turns the operands into ScriptValue
// and throws ScriptError for a malformed test. holds() then evaluates through equalValue() and
// compareValue(), while describe() and describeActual() word the two halves of a failure message.
// Numbers and booleans meet as doubles, and this tolerance applies to each comparison between
// them: 2.995 equals 3, but 2.98 does not.
constexpr double kNumberTolerance = 0.01;

// Each comparison with the text a script writes it as.
constexpr std::pair<CompareOp, const char*> kOpTexts[] = {
    {CompareOp::Equal, "=="},       {CompareOp::NotEqual, "!="}, {CompareOp::Less, "<"},
    {CompareOp::LessOrEqual, "<="}, {CompareOp::Greater, ">"},   {CompareOp::GreaterOrEqual, ">="},
};

std::optional<CompareOp> parseOp(std::string_view s) {
    for (const auto& [op, text] : kOpTexts)
        if (s == text)
            return op;
    return std::nullopt;
}

// Reads the same table as parseOp() in the other direction, so messages show an operator as
// scripts write it.
const char* opText(CompareOp op) {
    for (const auto& [o, text] : kOpTexts)
        if (o == op)
            return text;
    return "?";
}

bool isOrdering(CompareOp op) {
    return op != CompareOp::Equal && op != CompareOp::NotEqual;
}

// A number for numbers and booleans (1/0); empty otherwise.
std::optional<double> asNumber(const nlohmann::ordered_json& j) {
    if (j.is_number())
        return j.get<double>();
    if (j.is_boolean())
        return j.get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<double> asNumber(const ScriptValue& v) {
    if (v.kind == ScriptValue::Kind::Number)
        return v.number;
    if (v.kind == ScriptValue::Kind::Bool)
        return v.flag ? 1.0 : 0.0;
    return std::nullopt;
}

// The expected value's kind decides how to compare; a JSON value of an unsuited type is simply
// unequal, not an error.
bool equalValue(const nlohmann::ordered_json& actual, const ScriptValue& expected) {
    switch (expected.kind) {
    case ScriptValue::Kind::Null:
        return actual.is_null();
    case ScriptValue::Kind::Text:
        // The type check must come first, since get<std::string>() throws on a value that is not a
        // string.
        return actual.is_string() && actual.get<std::string>() == expected.text;
    case ScriptValue::Kind::Number:
    case ScriptValue::Kind::Bool: {
        const auto a = asNumber(actual);
        // The expected side can be dereferenced unchecked because this case admits only Number and
        // Bool. An actual true against an expected 1 gives a difference of 0 and is equal.
        return a && std::fabs(*a - *asNumber(expected)) <= kNumberTolerance;
    }
    }
    return false;
}

} // namespace

ScriptValue ScriptValue::parse(const ScriptToken& token) {
    ScriptValue v;
    // Kept for every kind, so show() can repeat a number as it was written, 3.0 and not 3.
    v.text = token.text;
    // Quoting is tested before the words and numbers, so "3" or "true" in quotes stays text.
    if (token.quoted) {
        v.kind = Kind::Text;
    } else if (token.text == "true" || token.text == "false") {
        v.kind = Kind::Bool;
        v.flag = token.text == "true";
    } else if (token.text == "null") {
        v.kind = Kind::Null;
    } else if (auto n = parseNumber(token.text)) {
        // nan equals nothing and inf passes every ordering: such a test says nothing.
        if (!std::isfinite(*n))
            throw ScriptError("bad value \"" + token.text + "\": a number in an expect must be finite");
        v.kind = Kind::Number;
        v.number = *n;
    } else {
        v.kind = Kind::Text;
    }
    return v;
}

std::string ScriptValue::show() const {
    // A script's bytes need not be UTF-8: what is not is shown as U+FFFD, never thrown.
    return kind == Kind::Text ? nlohmann::ordered_json(text).dump(
                                    -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                              : text;
}

bool compareValue(const nlohmann::ordered_json& actual, CompareOp op, const ScriptValue& expected) {
    if (op == CompareOp::Equal)
        return equalValue(actual, expected);
    // The plain opposite of equality, so values of different types pass: the text "abc" != 3
    // holds.
    if (op == CompareOp::NotEqual)
        return !equalValue(actual, expected);
    const auto a = asNumber(actual);
    const auto e = asNumber(expected);
    // Ordering something that is no number fails in both directions: for a null, neither < 3 nor
    // >= 3 holds.
    if (!a || !e)
        return false;
    switch (op) {
    case CompareOp::Less:
        // The strict forms must clear the tolerance, so they do not overlap with equality: 2.995 <
        // 3 fails because 2.995 is not below 2.99, while 2.98 < 3 holds.
        return *a < *e - kNumberTolerance;
    case CompareOp::LessOrEqual:
        // The inclusive forms extend by the tolerance: 3.005 <= 3 holds because the limit is 3.01.
        return *a <= *e + kNumberTolerance;
    case CompareOp::Greater:
        return *a > *e + kNumberTolerance;
    case CompareOp::GreaterOrEqual:
        return *a >= *e - kNumberTolerance;
    default:
        return false;
    }
}

Expectation Expectation::parse(std::span<const ScriptToken> words) {
    Expectation x;
    // The count must match exactly, so an unquoted text of several words after an operator is
    // refused instead of being cut short.
    auto need = [&](size_t n, const char* form) {
        if (words.size() != n)
            throw ScriptError(std::string("expected ") + form);
    };
    auto op = [&](const ScriptToken& t) {
        // A quoted operator is refused even if its text is right.
        auto o = t.quoted ? std::nullopt : parseOp(t.text);
        if (!o)
            throw ScriptError("unknown operator \"" + t.text + "\" (use == != < <= > >=, has, !has, count)");
        return *o;
    };
    if (words.empty())
        throw ScriptError("expected OP VALUE after the field");
    const ScriptToken& first = words[0];
    // Only the bare words select these forms; a quoted "has" goes on to the operator check and is
    // refused there.
    if (!first.quoted && (first.text == "has" || first.text == "!has")) {
        need(2, "has ITEM or !has ITEM");
        x.test_ = first.text == "has" ? Test::Has : Test::NotHas;
        x.item_ = ScriptValue::parse(words[1]);
        return x;
    }
    if (!first.quoted && first.text == "count") {
        need(4, "count ITEM OP N");
        x.test_ = Test::Count;
        x.item_ = ScriptValue::parse(words[1]);
        x.op_ = op(words[2]);
        x.value_ = ScriptValue::parse(words[3]);
        // Stricter than a plain comparison: true would compare as 1, but it is not accepted as a
        // count.
        if (x.value_.kind != ScriptValue::Kind::Number)
            throw ScriptError("count needs a number to compare with, not " + x.value_.show());
        return x;
    }
    need(2, "OP VALUE");
    x.op_ = op(first);
    x.value_ = ScriptValue::parse(words[1]);
    // Refused while parsing, since holds() would otherwise just report false. Booleans pass
    // because they count as 1 and 0.
    if (isOrdering(x.op_) && !asNumber(x.value_))
        throw ScriptError(std::string(opText(x.op_)) + " needs a number, not " + x.value_.show());
    return x;
}

namespace {

// Callers check is_array() first, because iterating a single JSON value such as 5 would visit the
// value itself and count it as an element.
size_t countOf(const nlohmann::ordered_json& list, const ScriptValue& item) {
    size_t n = 0;
    for (const auto& element : list)
        if (equalValue(element, item))
            ++n;
    return n;
}

} // namespace

bool Expectation::holds(const nlohmann::ordered_json& actual) const {
    switch (test_) {
    case Test::Compare:
        return compareValue(actual, op_, value_);
    case Test::Has:
        return actual.is_array() && countOf(actual, item_) > 0;
    case Test::NotHas:
        // Not the opposite of has: for a value that is no list, both has and !has fail.
        return actual.is_array() && countOf(actual, item_) == 0;
    case Test::Count:
        // The count becomes a JSON number here, so it follows the same comparison rules as other
        // values.
        return actual.is_array() && compareValue(countOf(actual, item_), op_, value_);
    }
    return false;
}

std::string Expectation::describe() const {
    switch (test_) {
    case Test::Compare:
        return std::string(opText(op_)) + " " + value_.show();
    case Test::Has:
        return "has " + item_.show();
    case Test::NotHas:
        return "!has " + item_.show();
    case Test::Count:
        return "count " + item_.show() + " " + opText(op_) + " " + value_.show();
    }
    return {};
}

std::string Expectation::describeActual(const nlohmann::ordered_json& actual) const {
    if (test_ == Test::Compare)
        return actual.dump();
    if (!actual.is_array())
        return actual.dump() + " (not a list)";
    // For the list [1,2,1] and the item 1 this gives "count 2 in [1,2,1]".
    if (test_ == Test::Count)
        return "count " + std::to_string(countOf(actual, item_)) + " in " + actual.dump();
    return actual.dump();
}

} // namespace tovi
