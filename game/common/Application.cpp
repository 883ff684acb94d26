/*
 * Answers the development-build question from the engine's application facts, asked anew on each
 * call.
 */
#include "game/common/Application.h"

#include "engine/core/Application.h"

namespace Game {

bool Application::IsDevelopment() {
    if (eng::Application::Identifier().find("dev") != std::string::npos) return true;
    return eng::Application::IsEditor();
}

} // namespace Game
