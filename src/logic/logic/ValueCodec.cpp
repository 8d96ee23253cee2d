/*
 * Turns JSON fields and cloud answers into the number, text or list of a signal. A stored field
 * goes through fromJson, which separates lists from other JSON, and then through stored;
 * cloudAnswer parses its text itself and uses fromJson for lists. In both, the data type and not
 * the content decides which one member of the Reading is filled.
 */
#include "logic/logic/ValueCodec.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "logic/logic/Numeric.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

// Type 3 has no name here: it takes the list branches, and only cloudAnswer treats 4 differently
// from it.
constexpr int32_t TEXT = 1, NUMBER = 2, TEXT_LIST = 4;

// The replace handler matters for text that is not valid UTF-8, on which dump would otherwise
// throw.
std::string dump(const ValueCodec::Json& j) { return j.dump(-1, ' ', false, ValueCodec::Json::error_handler_t::replace); }

}  // namespace

// [1,"a",true,[2]] becomes the number 1 and the texts "a", "true" and "[2]". An empty array gives
// an empty list, not a null one, so a null list means the field was no array.
ValueCodec::Stored ValueCodec::fromJson(const Json& field) {
    if (!field.is_array()) return {field, nullptr};
    auto list = std::make_shared<std::vector<ListItem>>();
    list->reserve(field.size());
    for (const auto& item : field) {
        // Built in place: a moved temporary makes g++ -O2 warn of an unset string.
        if (item.is_number())
            list->emplace_back(std::in_place_type<double>, item.get<double>());
        else if (item.is_string())
            list->emplace_back(std::in_place_type<std::string>, item.get_ref<const std::string&>());
        else
            list->emplace_back(std::in_place_type<std::string>, dump(item));
    }
    return {Json(), list};
}

ValueCodec::Json ValueCodec::numberJson(double d) {
    if (!std::isfinite(d)) return nullptr;
    // The bound lies just below 2^53, so the cast is exact and fits: 5.0 is written as 5, while
    // 1e16 stays a double.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
    return d;
}

// A null list is written as an empty array, like an empty one.
ValueCodec::Json ValueCodec::toJson(const List& list) {
    Json out = Json::array();
    if (list)
        for (const auto& item : *list) {
            if (std::holds_alternative<double>(item))
                out.push_back(numberJson(std::get<double>(item)));
            else
                out.push_back(std::get<std::string>(item));
        }
    return out;
}

std::string ValueCodec::textForm(const Stored& v) {
    // The list is tested first because its json member is null and would read as "null".
    if (v.list) {
        // Appended piece by piece: g++ 12 warns (falsely) about the overlap
        // of a prefix inserted into a temporary.
        std::string out = "[";
        out += ::logic::joinList(v.list, ",");
        out += ']';
        return out;
    }
    if (v.json.is_string()) return v.json.get<std::string>();
    if (v.json.is_number()) return util::numberToText(v.json.get<double>());
    return dump(v.json);
}

ValueCodec::Reading ValueCodec::stored(int32_t dataType, const Stored& v) {
    Reading r;
    if (dataType == TEXT) {
        r.text = textForm(v);
    } else if (dataType == NUMBER) {
        // A text saved by a Text node passes on as the number it starts with.
        double d = v.list              ? std::numeric_limits<double>::quiet_NaN()
                   : v.json.is_number() ? v.json.get<double>()
                   : v.json.is_string() ? numeric::leadingFloat(v.json.get_ref<const std::string&>())
                                        : std::numeric_limits<double>::quiet_NaN();
        // NaN stands for "no number" up to here, so a list, true or null all send 0.
        r.value = std::isnan(d) ? 0.0 : d;
    } else {
        r.list = v.list;
    }
    return r;
}

ValueCodec::Reading ValueCodec::cloudAnswer(int32_t dataType, const std::optional<std::string>& answer) {
    // A missing answer takes the same path as the JSON null. A quoted "null" differs from it and
    // reaches a Text node as that word.
    const std::string s = answer.value_or("null");
    Reading r;
    if (s == "null") {
        if (dataType == TEXT)
            r.text = "";
        else if (dataType == NUMBER)
            r.value = 0.0;
        else
            r.list = std::make_shared<std::vector<ListItem>>();
        return r;
    }
    if (dataType == NUMBER) {
        r.value = numeric::leadingFloat(s);
        return r;
    }
    // The discarded value marks a failed parse: Text then falls back to the raw answer, and the
    // list types fail the array test.
    Json parsed = util::parseJsonLimited(s).value_or(Json(Json::value_t::discarded));
    if (dataType == TEXT) {
        // A service answering a bare word is read as that word.
        if (parsed.is_discarded())
            r.text = s;
        else if (parsed.is_string())
            r.text = parsed.get<std::string>();
        else if (parsed.is_number())
            r.text = util::numberToText(parsed.get<double>());
        else
            r.text = dump(parsed);
        return r;
    }
    if (!parsed.is_array()) {
        LOG("ERROR! cloud answer is not a list: ", s.substr(0, 200));
        // The list stays null here, unlike for "null", which gives an empty list.
        return r;
    }
    r.list = fromJson(parsed).list;
    // For type 4, [1,"a"] ends as two texts; type 3 keeps the number 1.
    if (dataType == TEXT_LIST)
        for (auto& item : *r.list)
            if (std::holds_alternative<double>(item)) item = util::numberToText(std::get<double>(item));
    return r;
}

}  // namespace logic::logic
