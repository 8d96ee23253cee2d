#pragma once
// The undo history of one object class's behaviour edits: at most 32 undo
// records, newest first. Undo and redo replay a record on the live graph. It
// dispatches "change" whenever its contents or position change.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/EventDispatcher.h"

namespace core {
class EntityClass;
}
namespace logic {
class Node;
}

namespace model {

class BehaviorHistory : public display::EventDispatcher {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int32_t MAX_HISTORY = 32;

    explicit BehaviorHistory(std::weak_ptr<core::EntityClass> entityClass);

    std::deque<Json> history;
    int32_t histIdx = 0;
    std::weak_ptr<core::EntityClass> entityClass;

    // An undo record {"command", "nodes", "props", "prev", "links"}.
    static Json record(const char* command, Json nodes, Json prev, Json links);

    void addUpdate(const Json& record);
    bool canUndo() const { return !history.empty() && histIdx < static_cast<int32_t>(history.size()); }
    bool canRedo() const { return histIdx > 0; }
    std::string undo();
    std::string redo();
    std::string evalStateUpdate(Json& record, bool reverse);
    void dumpHistory() const;

    // Re-creates nodes from records under their recorded ids, then links.
    void addBehaviorsFromJSON(const Json& nodes, Json* links);
    void buildLink(const Json& record);
    void removeLink(const Json& record);

    std::string className() const override { return "BehaviorHistory"; }

private:
    // While a record is applied, edits recorded meanwhile (a property panel that
    // the step closed) wait here: recording drops the undone records, the one
    // being applied among them.
    bool _applying = false;
    std::vector<Json> _deferred;

    std::vector<std::shared_ptr<logic::Node>> findById(const Json& id) const;
    void takeOut(const std::shared_ptr<logic::Node>& node);
    // The record's step on the graph, without the log lines.
    std::string apply(Json& rec, bool reverse);
};

}  // namespace model
