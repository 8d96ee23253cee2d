// Headers nearly every test includes, parsed once for all test programs: the
// test framework, the JSON library, the standard library, and the engine's most
// included headers. Each test still includes what it uses.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "bridge/Bridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "model/BehaviorComponent.h"
#include "serial/Serializer.h"
#include "util/Log.h"
#include "widgets/Label.h"
