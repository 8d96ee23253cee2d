#pragma once
// What the two proximity triggers share: the target (a class and those
// inheriting from it, or one placed object), the distance, the three report
// modes, the once / repeat-delay rule, and the settings they save.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "logic/Node.h"
#include "logic/triggers/SettingRows.h"

namespace logic::triggers {

class ProximityBase : public Node {
public:
    using Node::Node;

    int32_t targetEntityId = 0;
    int32_t threshold = 32;
    bool once = true;
    int32_t targetClassId = 0;
    bool nearestOnly = false;
    int32_t delay = 0;
    bool firstObject = true;
    bool allObjects = false;

    // The object found by the current check.
    EntityPtr targetObject;

    int32_t get_targetClassId() const { return targetClassId; }
    // Choosing a class forgets the target object.
    int32_t set_targetClassId(int32_t id);
    int32_t get_targetEntityId() const { return targetEntityId; }
    virtual int32_t set_targetEntityId(int32_t id);
    // The status text names the target class when the library has it, and
    // stays as it is otherwise.
    void updateStatus();
    // After an undo or redo wrote a record into the node, the status follows
    // that record: the class's name, or empty when the library lacks it, so
    // that undoing a class choice does not leave the old name shown.
    void syncState() override;
    // The target class's name when the library has the class.
    std::optional<std::string> targetClassName() const;

    bool get_active() const override { return true; }
    // The saved settings in their reading order.
    void readSettings(const Json& record) override;

    // Whether an object is a candidate of the list kind: the target object
    // alone when one is set, otherwise any object of the target class or of a
    // class inheriting from it.
    bool matches(const core::Entity& entity) const;
    // Whether the object is of the target class or of a class inheriting from it.
    bool ofTargetClass(const core::Entity& entity) const;

    // The settings rows of the shared fields followed by `extra`: in the order
    // they are written, or in the order they are read (the class before the
    // object, since choosing the class forgets the object).
    template <size_t N>
    static constexpr std::array<Setting, 8 + N> rows(bool forReading, const std::array<Setting, N>& extra = {});

protected:
    // Names, ports and flags, then the record through `read`; `write` is the
    // order the node saves in.
    void build(const char* path, const Json* record, std::span<const Setting> write, std::span<const Setting> read);
    // Whether an object that last reported in frame `lastReport` must wait:
    // for good with `once`, otherwise until `delay` frames have passed.
    bool holdsOff(std::optional<int32_t> lastReport) const;

private:
    std::span<const Setting> readOrder;
    static Json getClass(const Node& n);
    static void setClass(Node& n, const Json& v);
    static Json getEntity(const Node& n);
    static void setEntity(Node& n, const Json& v);
};

template <size_t N>
constexpr std::array<Node::Setting, 8 + N> ProximityBase::rows(bool forReading, const std::array<Setting, N>& extra) {
    using B = ProximityBase;
    const Setting cls{"targetClassId", &B::getClass, &B::setClass};
    const Setting entity{"targetEntityId", &B::getEntity, &B::setEntity};
    const Setting rest[] = {
        intRow<B, &B::threshold>("threshold"),      flagRow<B, &B::once>("once"),
        flagRow<B, &B::nearestOnly>("nearestOnly"), intRow<B, &B::delay>("delay"),
        flagRow<B, &B::firstObject>("firstObject"), flagRow<B, &B::allObjects>("allObjects"),
    };
    std::array<Setting, 8 + N> out{};
    size_t i = 0;
    if (forReading) {
        out[i++] = cls;
        out[i++] = entity;
        for (const auto& r : rest) out[i++] = r;
    } else {
        out[i++] = entity;
        out[i++] = rest[0];
        out[i++] = rest[1];
        out[i++] = cls;
        for (size_t k = 2; k < 6; ++k) out[i++] = rest[k];
    }
    for (const auto& r : extra) out[i++] = r;
    return out;
}

}  // namespace logic::triggers
