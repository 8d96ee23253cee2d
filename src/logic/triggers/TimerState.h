#pragma once
// Where one object's timer stands.

namespace logic::triggers {

enum class TimerState { Waiting = 0, Running = 1, Complete = 2 };

}  // namespace logic::triggers
