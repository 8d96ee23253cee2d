#pragma once
// The editor grid: declared with the program-wide fields (appstate), whose
// statics every layer reads; its operations are the level editor's.
#include "appstate/Grid.h"
