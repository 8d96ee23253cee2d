/*
 * Defines the one shared overlay pointer, which stays null until it is assigned.
 */
#include "appstate/MainState.h"

#include "display/Sprite.h"

std::shared_ptr<display::Sprite> MainState::overlay;
