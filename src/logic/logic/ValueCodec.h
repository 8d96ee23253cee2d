#pragma once
// How the data nodes read values from outside (a local-storage field, a
// cloud-variables answer) into what a signal carries, and write lists out.
// Everything here is a pure function of its input: any JSON or text reads
// without harm, which the fuzz target checks.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/Signal.h"

namespace logic::logic {

class ValueCodec {
public:
    using Json = nlohmann::ordered_json;

    // One stored value: a list (by identity), or anything else as JSON.
    struct Stored {
        Json json;
        List list;
    };
    // What leaves a node for a value.
    struct Reading {
        Value value;
        Text text;
        List list;
    };

    // A stored field: a JSON array becomes a list (numbers and texts kept,
    // other elements as their JSON text); anything else stays JSON.
    static Stored fromJson(const Json& field);
    // Whole numbers as integers, texts as strings.
    static Json toJson(const List& list);
    // Whole numbers as integers (as a saved integer reads back); NaN and the
    // infinities, which JSON cannot hold, as null.
    static Json numberJson(double d);
    // A value's text form: a text as its characters, a list as "[a,b]",
    // anything else as JSON.
    static std::string textForm(const Stored& v);

    // A stored value as a storage node of the data type sends it: Text its
    // text form; Number the number it is or starts with (0 when none); the
    // list types the list, or none.
    static Reading stored(int32_t dataType, const Stored& v);

    // A cloud answer (or a failed request's own value, in its text form) as
    // the cloud node of the data type sends it. "null" and no answer give the
    // type's empty value; a Text node takes a JSON string's characters and
    // any other text as it is; the list types need a JSON array.
    static Reading cloudAnswer(int32_t dataType, const std::optional<std::string>& answer);
};

}  // namespace logic::logic
