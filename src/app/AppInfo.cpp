#include "app/AppInfo.h"

namespace app {

// Plain concatenation: the launcher links this file alone, without the base library.
std::string AppInfo::banner() { return std::string(NAME) + " " + VERSION + " (build " + BUILD + ")"; }

}  // namespace app
