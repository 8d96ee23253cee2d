#pragma once
// One item of a list or combo box: none, a text, a number or a record of
// named fields. Texts and numbers compare by value, records by identity (two
// records with the same fields are different items), none equals none.
//
// A row shows a text as it is, a record by its text field "label", and
// anything else by its text form (numbers as "%.15g", records as
// "{name: value, ...}" in field order, none as "null").

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace widgets {

struct ListRecord;

class ListValue {
public:
    ListValue() = default;
    ListValue(std::string text) : _v(std::move(text)) {}
    ListValue(const char* text) : _v(std::string(text ? text : "")) {}
    ListValue(double number) : _v(number) {}
    ListValue(int number) : _v(double(number)) {}
    ListValue(std::shared_ptr<const ListRecord> record);

    bool isNone() const { return std::holds_alternative<std::monostate>(_v); }
    bool isText() const { return std::holds_alternative<std::string>(_v); }
    bool isNumber() const { return std::holds_alternative<double>(_v); }
    bool isRecord() const { return std::holds_alternative<std::shared_ptr<const ListRecord>>(_v); }

    // Empty unless a text.
    const std::string& text() const;
    // 0 unless a number.
    double number() const { return isNumber() ? std::get<double>(_v) : 0; }
    // Null unless a record.
    std::shared_ptr<const ListRecord> record() const;

    // The text form (see above).
    std::string toText() const;
    // What a row shows: the text, a record's text "label" field, or the text form.
    std::string displayText() const;

    friend bool operator==(const ListValue& a, const ListValue& b);

private:
    std::variant<std::monostate, std::string, double, std::shared_ptr<const ListRecord>> _v;
};

// Named fields in the order they were added.
struct ListRecord {
    std::vector<std::pair<std::string, ListValue>> fields;

    ListRecord() = default;
    ListRecord(std::initializer_list<std::pair<std::string, ListValue>> f);
    // The first field of that name, or null.
    const ListValue* find(const std::string& name) const;
};

using ListItems = std::vector<ListValue>;
using ListItemsPtr = std::shared_ptr<ListItems>;

// A record made from its fields: listRecord({{"label", "Red"}, {"id", 3}}).
ListValue listRecord(std::initializer_list<std::pair<std::string, ListValue>> fields);

}  // namespace widgets
