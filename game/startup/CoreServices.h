#pragma once
// Start-up of the game's own logic, before the first scene loads: the frame
// rate, and the three services that outlive every scene (input, ads,
// sound), each registered in the ServiceLocator under its interface.

namespace Game {

class CoreServices {
public:
    // The engine's start-up hook; called once, before the first scene.
    static void Initialize();
    // Creates and registers the services, in this order: input, ads, sound.
    static void InitializeServices();
};

} // namespace Game
