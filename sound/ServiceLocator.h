#pragma once
// The sound package resolves its service through the game's registry.
#include "game/flow/ServiceLocator.h"
