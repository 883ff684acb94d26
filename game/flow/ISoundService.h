#pragma once
// Game::ISoundService (PlayBgm, PlaySe, StopSe by clip resource path) is
// declared once, beside its implementation Game::SoundService in the sound
// package; the game flow registers and resolves it through this header.

#include "sound/ISoundService.h"
