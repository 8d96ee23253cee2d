#pragma once
// How objects saved with an older layout of a class are read into its current
// layout: every stored field is read with its stored type, then the current
// fields are rebuilt in current order (copied, converted or defaulted).

#include <memory>
#include <string>
#include <vector>

#include "serial/ConvertField.h"
#include "serial/Schema.h"

namespace serial {

class Convert {
public:
    // Raises when the two schemas disagree on the final flag.
    Convert(const Schema& current, const Schema& stored);

    // One entry per stored field, in stored order.
    std::vector<std::shared_ptr<ConvertField>> read;
    // One entry per current field, in current order; shared with read where
    // the stored data has the field.
    std::vector<std::shared_ptr<ConvertField>> write;

    // Whether a stored value of type a can be used as a current value of type b.
    static bool sameType(const TypeDesc& a, const TypeDesc& b);
    // A new default value of a type.
    static Value getDefault(const TypeDesc& t);
    // [s,@1:PFloat,insert:false]
    std::string toString() const;
};

}  // namespace serial
