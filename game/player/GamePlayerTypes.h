#pragma once
// Registers the player's component types for data files: Game::Player,
// Game::CharacterSpline, Game::PlayerFollower, Game::BodyCrashEffect,
// Game::BezierBoneAdjuster and Game::DebugLine.

namespace Game {

void RegisterGamePlayerTypes();

} // namespace Game
