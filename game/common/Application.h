#pragma once
// Facts about the running game build.

namespace Game {

class Application {
public:
    // True for development builds: the application identifier (a build
    // setting) contains "dev" (case-sensitive, anywhere), or the game runs
    // inside the editor. Development builds use the simulated ad SDK.
    [[nodiscard]] static bool IsDevelopment();
};

} // namespace Game
