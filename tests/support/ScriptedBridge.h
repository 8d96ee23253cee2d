#pragma once
// The tests' name for the scripted page (src/bridge/scripted).

#include "bridge/scripted/ScriptedBridge.h"

namespace test {

using bridge::BridgeCall;
using bridge::ScriptedBridge;

}  // namespace test
