/*
 * Holds one of four kinds of value in a variant and gives its text forms and its equality. The
 * accessors test the kind first and fall back to an empty result, so a caller may ask for the
 * wrong kind. displayText() prefers a readable label and otherwise hands over to toText(), which
 * calls itself for the fields of a record.
 */
#include "widgets/ListValue.h"

#include "util/Numbers.h"

namespace widgets {

ListRecord::ListRecord(std::initializer_list<std::pair<std::string, ListValue>> f) : fields(f) {}

const ListValue* ListRecord::find(const std::string& name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

ListValue::ListValue(std::shared_ptr<const ListRecord> record) {
    // A null pointer leaves the value none, so isRecord() implies a record that can be
    // dereferenced.
    if (record) _v = std::move(record);
}

const std::string& ListValue::text() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string empty;
    return isText() ? std::get<std::string>(_v) : empty;
}

std::shared_ptr<const ListRecord> ListValue::record() const {
    return isRecord() ? std::get<std::shared_ptr<const ListRecord>>(_v) : nullptr;
}

std::string ListValue::toText() const {
    if (isText()) return text();
    if (isNumber()) return util::numberToText(number());
    if (isRecord()) {
        // Records only nest through values the caller built, so the depth is theirs.
        std::string out = "{";
        bool first = true;
        for (const auto& [key, value] : record()->fields) {
            if (!first) out += ", ";
            first = false;
            // Fields label "Red" and id 3 give "{label: Red, id: 3}"; texts are not quoted.
            out += key + ": " + value.toText();
        }
        return out + "}";
    }
    return "null";
}

std::string ListValue::displayText() const {
    if (isText()) return text();
    if (isRecord()) {
        const ListValue* label = record()->find("label");
        // A label that is not a text is passed over: label 5 shows as "{label: 5}".
        if (label && label->isText()) return label->text();
    }
    return toText();
}

bool operator==(const ListValue& a, const ListValue& b) {
    // Different kinds never match, so the text "3" is not the number 3.
    if (a._v.index() != b._v.index()) return false;
    if (a.isRecord()) return a.record() == b.record();
    return a._v == b._v;
}

ListValue listRecord(std::initializer_list<std::pair<std::string, ListValue>> fields) {
    return ListValue(std::make_shared<const ListRecord>(fields));
}

}  // namespace widgets
