#pragma once
// Facts about the running application that the game may ask for.

#include <string>

namespace eng {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Application {
public:
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    // The package name of the installed app (a build setting).
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    // True when running inside an authoring editor (never, in this build).
    static bool IsEditor();
    static void SetIsEditor(bool editor);
    static Reachability InternetReachability();
    static void SetInternetReachability(Reachability reachability);
    // Asks the frame loop of the host to stop after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();
};

} // namespace eng
