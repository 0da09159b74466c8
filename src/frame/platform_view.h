#pragma once
// The game as the platform may see it.

#include "platform/platform.h"

const platform::GameView& GameStateView();
