// The overlay's storage lives with the application library, so that the
// windows that open on it (alerts, pop-ups, tooltips) link without the shell.
#include "app/Main.h"

std::shared_ptr<display::Sprite> Main::overlay;
