#include "app/AppInfo.h"

#include "util/Numbers.h"

namespace app {

std::string AppInfo::banner() { return util::str(NAME, " ", VERSION, " (build ", BUILD, ")"); }

}  // namespace app
