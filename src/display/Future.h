/*
 * Goes once from pending to complete or error and keeps the result for late callers. Handlers wait
 * in two lists while it is pending; settling runs one list in order of registration and drops the
 * other.
 */
#pragma once
// A value that arrives later, on the frame loop. Handlers registered after the
// value arrived run at once; each handler runs exactly once.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace display {

template <class T>
class Future : public std::enable_shared_from_this<Future<T>> {
public:
    using CompleteFn = std::function<void(const T&)>;
    using ErrorFn = std::function<void(const std::string&)>;

    bool isComplete() const { return _state == State::Complete; }
    bool isError() const { return _state == State::Error; }
    const T& value() const { return _value; }
    const std::string& error() const { return _error; }

    // Needs a future owned by a shared_ptr, because of shared_from_this(). On a failed future the
    // handler is dropped without a call.
    std::shared_ptr<Future> onComplete(CompleteFn fn) {
        if (_state == State::Complete) fn(_value);
        else if (_state == State::Pending) _complete.push_back(std::move(fn));
        return this->shared_from_this();
    }
    std::shared_ptr<Future> onError(ErrorFn fn) {
        if (_state == State::Error) fn(_error);
        else if (_state == State::Pending) _errors.push_back(std::move(fn));
        return this->shared_from_this();
    }

    // Settles the future (only the first call counts).
    void complete(T value) {
        if (_state != State::Pending) return;
        // State and value are set before the handlers run, so a handler that registers another one
        // has it called at once instead of queued in a list that is not run again.
        _state = State::Complete;
        _value = std::move(value);
        auto handlers = std::move(_complete);
        _errors.clear();
        for (auto& fn : handlers) fn(_value);
    }
    void fail(std::string error) {
        if (_state != State::Pending) return;
        _state = State::Error;
        _error = std::move(error);
        auto handlers = std::move(_errors);
        _complete.clear();
        for (auto& fn : handlers) fn(_error);
    }

private:
    enum class State { Pending, Complete, Error };
    State _state = State::Pending;
    // T must be default-constructible; value() returns this default until complete() has run.
    T _value{};
    std::string _error;
    std::vector<CompleteFn> _complete;
    std::vector<ErrorFn> _errors;
};

}  // namespace display
