#pragma once
// The program-wide interface helpers under the name the shell uses; they are
// UIState's (ui/UIState.h). The settings panels' pickers are
// ui::nodeproperties::Pickers.

#include "ui/UIState.h"

namespace util {

class UI : public UIState {};

}  // namespace util
