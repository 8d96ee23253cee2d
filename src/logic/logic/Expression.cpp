/*
 * Compiles a formula text and runs it over six numbers kept for each placed object. A signal into
 * a value input only stores its number; one into the last input asks the frame's shared step
 * budget for a grant, runs the program and sends the result out. The program and the interpreter
 * belong to the node, so the values are written into the interpreter's globals again before each
 * run, through pointers that findSlots caches. Failures are caught in evaluate and turned into an
 * error message and a 0.
 */
#include "logic/logic/Expression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Entity.h"
#include "expr/Builtins.h"
#include "expr/Bytes.h"
#include "expr/Exception.h"
#include "expr/Parser.h"
#include "display/BitmapTextField.h"
#include "logic/NodePopup.h"
#include "logic/Port.h"
#include "logic/logic/Numeric.h"
#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

const char* const INPUT_NAMES[] = {"A", "B", "C", "D", "E", "F", "eval"};
const char* const UPPER[] = {"A", "B", "C", "D", "E", "F"};
const char* const LOWER[] = {"a", "b", "c", "d", "e", "f"};

// The whole number at the start of a record value's text form (0 without one).
int32_t leadingInt(const Node::Json& v) {
    if (v.is_number()) return util::toInt32Checked(v.get<double>());
    auto text = util::loose::toText(v).value_or("");
    double d = numeric::leadingFloat(text);
    return std::isnan(d) ? 0 : util::toInt32Checked(d);
}

// Thrown by run for a result that is neither a number, null nor a string; evaluate reports it as
// "Invalid Cast".
struct CastError {};

// A formula's text or message as a log line carries it: a megabyte formula or
// a huge thrown string must not flood the log each frame.
std::string forLog(const std::string& text) {
    // The size given is that of the whole text: 250 bytes are logged as the first 200 followed by
    // "... (250 bytes)".
    if (text.size() <= Expression::LOG_TEXT_MAX) return text;
    return text.substr(0, Expression::LOG_TEXT_MAX) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Stores a library object into its global unless the global holds it already
// (a formula may have replaced it): no reference counting on the usual run.
void storeLibrary(expr::Value& slot, const expr::Value& library) {
    if (slot.kind() != library.kind() || slot.object() != library.object()) slot = library;
}

}  // namespace

// evaluate replaces maxSteps before each run with what the frame's budget grants, so this step
// count is the most a run can ask for.
expr::Limits Expression::limits() {
    expr::Limits l;
    l.maxSteps = 100'000;             // ordinary formulas take tens of steps
    l.maxCallDepth = 64;              // nested calls of functions a formula declares
    l.maxStackBytes = 1u << 20;       // native stack of one run
    l.maxArrayLength = 100'000;
    l.maxStringLength = 100'000;
    l.maxAllocation = 8u << 20;       // bytes allocated by one run
    l.maxTraceLines = 10;
    return l;
}

std::shared_ptr<Expression> Expression::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Expression>(cls);
    n->interp = std::make_unique<expr::Interp>(limits());
    n->name = "Expression";
    n->behaviorType = PATH;
    n->iconName = "calculator.png";
    n->passIndices = {false, false, false, false, false, false, true};
    n->inputNames.assign(std::begin(INPUT_NAMES), std::end(INPUT_NAMES));
    n->outputNames = {"out"};
    // Three inputs are DEFAULT_PARAMS value inputs plus "eval". The settings are read after this,
    // and fixNames comes last because it labels the ports that exist by then.
    n->setup(record, 3, 1);
    resetOnToggleMode[n] = true;
    if (record) n->readSettings(*record);
    n->showProgram();
    n->fixNames();
    return n;
}

void Expression::readSettings(const Json& record) {
    Node::readSettings(record);
    if (!record.is_object()) return;
    auto it = record.find("expression");
    if (it != record.end() && !it->is_null()) {
        // Compiles at once, so a record with a broken formula already has its error message when
        // loading ends.
        set_expression(util::loose::toText(*it));
    } else if (expr) {
        // A record without a program leaves the node as a new one is.
        expr.reset();
        program.reset();
        _failed = false;
        _failedText.reset();
        errorMessage.reset();
        if (errorPopup) errorPopup->closeAndClear();
    }
    for (int i = 0; i < MAX_PARAMS; ++i) {
        auto d = record.find("default" + std::to_string(i));
        defaults[i] = d != record.end() ? leadingInt(*d) : 0;
    }
    // Taken as saved: the ports are the record's own.
    auto p = record.find("params");
    // Only the count is stored here; set_params, called from syncState, is what clamps it and adds
    // or removes ports.
    _params = p != record.end() ? leadingInt(*p) : DEFAULT_PARAMS;
    auto v = record.find("version");
    version = v != record.end() ? leadingInt(*v) : 1;
    auto t = record.find("tag");
    if (t != record.end()) set_tag(util::loose::toText(*t));
}

void Expression::showProgram() { set_status(expr && !expr->empty() ? *expr : std::string("empty")); }

// set_params compares the port count as well as the number, so passing `_params` to itself still
// adds or removes inputs when the two disagree.
void Expression::syncState() {
    // A count written in from outside: the inputs follow it.
    set_params(_params);
    showProgram();
}

std::optional<std::string> Expression::set_expression(const std::optional<std::string>& text) {
    LOG("SET EXPR:", text ? forLog(*text) : std::string("null"));
    // Failure is assumed first and withdrawn only after the program is stored, so each way out
    // through an exception leaves the text marked as failed.
    _failed = true;
    _failedText = text;
    set_status(text && !text->empty() ? *text : std::string("empty"));
    if (!text) {
        LOG("um, not going to bother compiling null...");
        return text;
    }
    expr = text;
    if (errorPopup) errorPopup->closeAndClear();
    errorMessage.reset();
    // Makes the next run look its globals up again.
    _slotGeneration = 0;
    try {
        expr::Parser parser;
        // The assignment comes after parsing, encoding and decoding have all succeeded; if one of
        // them throws, the earlier program stays in place and evaluate goes on running it.
        program = expr::Bytes::decode(expr::Bytes::encode(parser.parseString(*text, "expr")));
        _failed = false;
    } catch (const expr::Exception& e) {
        const expr::Value& raised = e.value();
        if (raised.isString()) {
            LOG("Error message : ", forLog(raised.stringValue()));
            errorMessage = raised.stringValue();
        } else if (raised.isInt()) {
            LOG("Error #", raised.intValue());
            errorMessage = "Error #" + std::to_string(raised.intValue());
        } else {
            LOG("Unknown exception : ", forLog(e.text()));
            errorMessage = "Unknown error:" + e.text();
        }
    } catch (const std::exception& e) {
        LOG("Error message : ", forLog(e.what()));
        errorMessage = e.what();
    }
    if (errorMessage && sprite) displayErrors();
    // Said whether or not it compiled: the text is the node's formula from now on.
    LOG("NEW EXPR:", forLog(*text));
    return text;
}

int32_t Expression::set_params(int32_t n) {
    n = std::clamp(n, 1, MAX_PARAMS);
    // Both tests are needed: a count read from a record can equal n while the ports do not match
    // it yet.
    if (n == _params && static_cast<int32_t>(inputs.size()) == n + 1) return n;
    if (inputs.empty()) return _params = n;
    // "eval" is set aside so that ports are added and removed only among the value inputs. Going
    // from 2 to 3, the list A, B, eval becomes A, B, C, eval, with the same eval port moved from
    // index 2 to 3.
    auto eval = inputs.back();
    inputs.pop_back();
    while (static_cast<int32_t>(inputs.size()) > n) {
        auto port = inputs.back();
        inputs.pop_back();
        // The port is taken off the list before its cleanup, so `inputs` no longer holds it while
        // that runs.
        port->cleanup();
    }
    auto self = shared_from_this();
    while (static_cast<int32_t>(inputs.size()) < n) {
        auto port = std::make_shared<Port>(self, true, static_cast<int32_t>(inputs.size()));
        port->passThrough = false;
        inputs.push_back(port);
    }
    inputs.push_back(eval);
    _params = n;
    inputCount = n + 1;
    bodyHeight = std::max(MIN_HEIGHT, SEGMENT_H * 2 + SEGMENT_H * std::max(inputCount, outputCount));
    fixNames();
    portsChanged();
    return n;
}

void Expression::fixNames() {
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto& port = inputs[i];
        const bool last = i + 1 == inputs.size();
        // The index is capped at 5 because UPPER has six entries; a seventh value input would be
        // labelled "F" too.
        port->name = last ? "eval" : UPPER[std::min<size_t>(i, 5)];
        port->passThrough = last;
        port->index = static_cast<int32_t>(i);
        port->updateId(get_id(), static_cast<int32_t>(i));
    }
    // Where the pins stand, drawn or not: links into them fire by it.
    layOutPorts();
}

// The layout is two library slots, then an upper and a lower case slot per letter: "B" (i = 1) is
// slot 4 and "b" slot 5. The generation is read after the lookups, so it describes the table that
// these pointers lead into.
void Expression::findSlots() {
    auto& in = *interp;
    _slots[0] = &in.global("Math");
    _slots[1] = &in.global("Std");
    for (int i = 0; i < MAX_PARAMS; ++i) {
        _slots[2 + 2 * i] = &in.global(UPPER[i]);
        _slots[3 + 2 * i] = &in.global(LOWER[i]);
    }
    _slotGeneration = in.variables.generation();
}

double Expression::run(const std::array<double, 6>& values) {
    // Has to come before any store: once the generation differs, the cached pointers may no longer
    // lead to live entries.
    if (_slotGeneration != interp->variables.generation()) findSlots();
    storeLibrary(*_slots[0], expr::Builtins::math());
    storeLibrary(*_slots[1], expr::Builtins::standard());
    for (int i = 0; i < MAX_PARAMS; ++i) {
        // Both spellings get the number, so 4 in the first place is read as A or a. All six
        // letters are set, even those beyond `_params`, and whatever an earlier run assigned to
        // them is overwritten.
        const expr::Value v = expr::Value::real(values[i]);
        *_slots[2 + 2 * i] = v;
        *_slots[3 + 2 * i] = v;
    }
    expr::Value result = interp->execute(program);
    double number;
    if (result.isNumeric())
        number = result.toFloat();
    else if (result.isNull())
        number = std::numeric_limits<double>::quiet_NaN();
    else if (result.isString())
        number = numeric::leadingFloat(result.stringValue());
    else
        throw CastError{};
    // A null result arrives here as NaN and becomes 0; this precedes the integer conversion, which
    // therefore never sees NaN.
    if (std::isnan(number)) number = 0;
    if (version == 1) number = util::toInt32Checked(number);
    return number;
}

void Expression::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                          const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto it = states.find(entity);
    if (it == states.end()) {
        // The object's first signal, on whichever input, starts it from the defaults, so "eval"
        // works before any value has come in.
        it = states.emplace(entity, defaults).first;
        // An object with a negative id also lists this node in its `nodeRefs`, once; the search
        // keeps out a second entry.
        if (entity && entity->get_id() < 0 && entity->nodeRefs) {
            auto self = shared_from_this();
            auto& refs = *entity->nodeRefs;
            if (std::find(refs.begin(), refs.end(), self) == refs.end()) refs.push_back(self);
        }
    }
    const int32_t last = static_cast<int32_t>(inputs.size()) - 1;
    if (index < last) {
        // A signal without a number stores 0. Nothing is sent for a value input; the new number
        // counts from the next "eval".
        if (index >= 0 && index < MAX_PARAMS) it->second[index] = value.value_or(0.0);
        endProfile();
        return;
    }
    if (!program) {
        // A text that failed once fails again: it is not compiled (and logged) each run.
        if (!_failed || expr != _failedText) {
            LOG("ERROR: null program found in Expression!");
            set_expression(expr);
        }
        if (!program) {
            raiseError("Invalid expression found");
            endProfile();
            return;
        }
    }
    const uint64_t perRun = limits().maxSteps;
    // The grant can be smaller than perRun when the frame's budget is nearly spent, and the run is
    // then held to that smaller number.
    const uint64_t granted = Node::grantFormulaSteps(perRun);
    if (granted == 0) {
        raiseError("Unknown error:Step limit of the frame exceeded");
        evaluateOutputs(entity, 0, 0.0, std::nullopt, nullptr);
        return;
    }
    interp->limits.maxSteps = granted;
    const std::array<double, 6> values = it->second;
    double number = 0;
    std::optional<std::string> failure;
    try {
        number = run(values);
    } catch (const expr::Exception& e) {
        failure = e.text();
    } catch (const CastError&) {
        failure = "Invalid Cast";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Placed after the handlers so that a failed run gives back its unused steps too: 100000
    // granted and 40 used returns 99960. The min keeps the unsigned subtraction from wrapping if
    // the count ends above the grant.
    Node::returnFormulaSteps(granted - std::min(granted, interp->steps()));
    if (failure) {
        number = 0;
        raiseError("Unknown error:" + *failure);
        LOG("ERROR:", forLog(*errorMessage));
    }
    evaluateOutputs(entity, 0, number, std::nullopt, nullptr);
}

Node::Json Expression::data(Json record, bool withState) const {
    if (!record.is_object()) record = Json::object();
    // A missing formula is written as JSON null, which readSettings treats as no program.
    record["expression"] = expr ? Json(*expr) : Json();
    for (int i = 0; i < MAX_PARAMS; ++i) record["default" + std::to_string(i)] = defaults[i];
    record["params"] = _params;
    record["version"] = version;
    record["tag"] = get_tag() ? Json(*get_tag()) : Json();
    return Node::data(std::move(record), withState);
}

void Expression::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Expression::reset(bool) {
    for (auto& [key, values] : states) {
        auto e = key.lock();
        // Values are set back in place and the entry stays. Objects whose get_canReset is false
        // keep their numbers.
        if (e && e->get_canReset()) values = defaults;
    }
}

// Unlike reset, this does not ask get_canReset; an object without an entry is left without one.
void Expression::resetEntity(const EntityPtr& entity) {
    auto it = states.find(entity);
    if (it != states.end()) it->second = defaults;
}

}  // namespace logic::logic
