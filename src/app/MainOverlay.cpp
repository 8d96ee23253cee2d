// Main's overlay is read by the widget kit (drop-down lists open on it), which
// the shell library links; so its storage lives in the application library.
#include "app/Main.h"

std::shared_ptr<display::Sprite> Main::overlay;
