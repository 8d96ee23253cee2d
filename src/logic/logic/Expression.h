#pragma once
// The Expression node: up to six value inputs "A" to "F", whose last values it
// keeps per placed object, and a last input "eval" that runs the node's
// formula over that object's values and sends the number out of "out".
//
// The formula is the game author's and arrives with downloaded game data: it
// is compiled once when set and run by the node's own sandboxed interpreter,
// which sees only the letters, "Math" and "Std". Every run is bounded by
// `limits()`; a run that exceeds one fails like any other run-time error
// ("Unknown error:" + message logged, 0 sent). All formulas of a frame share
// Node::MAX_FORMULA_STEPS_PER_FRAME: once it is spent, runs are skipped and send
// 0 until the next frame. A text that does not compile is compiled once, and
// no log line carries more than LOG_TEXT_MAX bytes of a formula or its errors.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "expr/Expr.h"
#include "expr/Interp.h"
#include "logic/Node.h"

namespace logic::logic {

class Expression : public Node {
public:
    static constexpr const char* PATH = "logic.logic.Expression";
    static constexpr int32_t DEFAULT_PARAMS = 2;
    static constexpr int32_t MAX_PARAMS = 6;
    // Longest part of a formula's text or error message one log line carries.
    static constexpr size_t LOG_TEXT_MAX = 200;
    // What one run of a formula may use. A formula runs per object per frame:
    // a runaway one must end well inside a frame, and stay off the C++ stack.
    static expr::Limits limits();

    using Node::Node;
    static std::shared_ptr<Expression> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::optional<std::string> expr;
    // The last formula that compiled; kept when a later text does not compile.
    expr::ExprPtr program;
    std::unique_ptr<expr::Interp> interp;
    std::array<double, 6> defaults{};
    // 1: the result is cut to a 32-bit integer; any other value keeps it real.
    int32_t version = 1;
    std::map<std::weak_ptr<core::Entity>, std::array<double, 6>, std::owner_less<std::weak_ptr<core::Entity>>> states;

    const std::optional<std::string>& get_expression() const { return expr; }
    std::optional<std::string> set_expression(const std::optional<std::string>& text);
    int32_t get_params() const { return _params; }
    // Adds or removes value inputs; "eval" stays last and keeps its links.
    int32_t set_params(int32_t n);
    // Relabels and renumbers the inputs: "A".. for values, "eval" for the last.
    void fixNames();

    // The number a run gives for the values (the failure path sends 0).
    double run(const std::array<double, 6>& values);

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void readSettings(const Json& record) override;
    // The status shows the program, or "empty" without one.
    void showProgram();
    // The inputs and the status follow the settings read in.
    void syncState() override;
    Json data(Json record = Json::object(), bool withState = false) const override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    // Where the interpreter keeps each global a run sets: "Math", "Std", then
    // "A", "a", "B", "b"... Found once and then stored into, so a run looks up
    // no names; found again when the formula is set anew or the interpreter's
    // globals lose entries (or the interpreter is replaced: its table then has
    // another generation).
    void findSlots();
    std::array<expr::Value*, 2 + 2 * MAX_PARAMS> _slots{};
    uint64_t _slotGeneration = 0;

    int32_t _params = DEFAULT_PARAMS;
    // Whether the last text set (`_failedText`, none for no text) failed to
    // compile: it is not compiled, nor logged, again on each run.
    bool _failed = false;
    std::optional<std::string> _failedText;
};

}  // namespace logic::logic
