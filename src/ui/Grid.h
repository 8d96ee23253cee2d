#pragma once
// The editor grid; code below the editors reads its program-wide statics.
#include "ui/editor/Grid.h"
