// The headers of the base set, and the engine's most included headers, parsed
// once for every test over the engine. Each test still includes what it uses.
#pragma once

#include "PrecompiledBase.h"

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
#include "widgets/Label.h"
