// The overlay's storage lives with the application library, so that what
// opens on it (drop-down lists, alerts, pop-ups, tooltips) links without the
// shell.
#include "app/Main.h"

std::shared_ptr<display::Sprite> Main::overlay;
