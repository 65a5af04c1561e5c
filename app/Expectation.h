// Expectation: the test at the end of an `expect` line, and the values it compares.
//
//   OP VALUE            OP is == != < <= > >=; numbers are equal within 0.01
//   has ITEM, !has ITEM the list holds (does not hold) ITEM
//   count ITEM OP N     the number of elements equal to ITEM, compared with N
//
// A VALUE is a number, true, false, null, a bare word or "quoted text". Booleans and numbers
// compare as 1 and 0 with each other; text equals only text.
#pragma once

#include "ScriptToken.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string>

namespace tovi {

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct ScriptValue {
    enum class Kind { Number, Bool, Null, Text };
    Kind kind = Kind::Null;
    double number = 0;
    bool flag = false;
    std::string text; // the text of a Text value, and the word as written for the others

    static ScriptValue parse(const ScriptToken& token);
    // As the script would write it: 3, true, null, "text".
    std::string show() const;
};

// Whether `actual op expected` holds. Ordering needs numbers (or booleans) on both sides.
bool compareValue(const nlohmann::ordered_json& actual, CompareOp op, const ScriptValue& expected);

class Expectation {
public:
    enum class Test { Compare, Has, NotHas, Count };

    // The words after FIELD. Throws ScriptError (malformed) when they are not a test.
    static Expectation parse(std::span<const ScriptToken> words);

    bool holds(const nlohmann::ordered_json& actual) const;
    // What was expected, for the failure message ("== 3", "has \"x\"", "count x >= 2").
    std::string describe() const;
    // What was found, for the failure message (the count for `count`).
    std::string describeActual(const nlohmann::ordered_json& actual) const;

    Test test() const { return test_; }

private:
    Test test_ = Test::Compare;
    CompareOp op_ = CompareOp::Equal;
    ScriptValue value_; // the VALUE, or N for count
    ScriptValue item_;  // the ITEM of has / !has / count
};

} // namespace tovi
