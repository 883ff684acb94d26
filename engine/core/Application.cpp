#include "engine/core/Application.h"

#ifndef RUNNER_APP_ID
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
AppState& State() {
    static AppState state;
    return state;
}
} // namespace

void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
int Application::TargetFrameRate() { return State().targetFrameRate; }
const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
bool Application::IsEditor() { return State().editor; }
void Application::SetIsEditor(bool editor) { State().editor = editor; }
Reachability Application::InternetReachability() { return State().reachability; }
void Application::SetInternetReachability(Reachability r) { State().reachability = r; }
void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }
void Application::ClearQuit() { State().quit = false; }

} // namespace eng
