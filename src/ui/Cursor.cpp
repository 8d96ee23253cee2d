/*
 * Leaves the pointer alone; only revert() does anything, which is logging.
 */
#include "ui/Cursor.h"

#include "util/Log.h"

namespace ui {

void Cursor::initialize() {}

void Cursor::select(const std::string&) {}

void Cursor::revert() { LOG("cursor not available on this platform"); }

}  // namespace ui
