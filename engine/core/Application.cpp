/*
 * Holds process-wide settings in one shared record that the static methods read and write. Nothing
 * here acts on a value: a frame rate, a reachability or a quit request takes effect only where
 * other code asks for it.
 */
#include "engine/core/Application.h"

#ifndef RUNNER_APP_ID
// Used only when the build does not define an id of its own.
#define RUNNER_APP_ID "com.example.runner.dev"
#endif

namespace eng {
namespace {
struct AppState {
    int targetFrameRate = -1;
    std::string identifier = RUNNER_APP_ID;
    bool editor = false;
    Reachability reachability = Reachability::NotReachable;
    bool quit = false;
};
AppState& SharedAppState() {
    // Built on first use, so other statics' constructors may already call in.
    static AppState state;
    return state;
}
} // namespace

void Application::SetTargetFrameRate(int fps) {
    SharedAppState().targetFrameRate = fps;
}
int Application::TargetFrameRate() {
    return SharedAppState().targetFrameRate;
}
const std::string& Application::Identifier() {
    return SharedAppState().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    // References returned earlier by Identifier show the new text, as they refer to this same
    // string.
    SharedAppState().identifier = std::move(identifier);
}
bool Application::IsEditor() {
    return SharedAppState().editor;
}
void Application::SetIsEditor(bool editor) {
    SharedAppState().editor = editor;
}
Reachability Application::InternetReachability() {
    return SharedAppState().reachability;
}
void Application::SetInternetReachability(Reachability r) {
    SharedAppState().reachability = r;
}
void Application::Quit() {
    // The request stays set until ClearQuit.
    SharedAppState().quit = true;
}
bool Application::QuitRequested() {
    return SharedAppState().quit;
}
void Application::ClearQuit() {
    SharedAppState().quit = false;
}

} // namespace eng
