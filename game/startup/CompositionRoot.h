#pragma once
// The scene component that connects the game manager and the game screens
// through their streams when the scene is created.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Game {

class GameUI;
class GameManager;

class CompositionRoot : public eng::Component {
public:
    eng::Ref<GameUI> gameUI;
    eng::Ref<GameManager> gameManager;

    void OnCreate() override;

    static void DeclareFields(eng::FieldList<CompositionRoot>& f);
};

} // namespace Game
