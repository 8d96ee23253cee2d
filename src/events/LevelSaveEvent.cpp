/*
 * Fixes the type to LEVEL_SAVED and shares ownership of the level, so a clone refers to the same
 * one.
 */
#include "events/LevelSaveEvent.h"

namespace events {

LevelSaveEvent::LevelSaveEvent(std::shared_ptr<game::Level> level, bool bubbles, bool cancelable)
    : display::Event(LEVEL_SAVED, bubbles, cancelable), level(std::move(level)) {}

std::shared_ptr<display::Event> LevelSaveEvent::clone() const { return std::make_shared<LevelSaveEvent>(level, get_bubbles(), get_cancelable()); }

}  // namespace events
