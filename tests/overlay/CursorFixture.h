#pragma once
// A live engine with the cursor overlay built from the shipped settings
// (assets/CursorSetting) and a pointer the test moves, presses and
// releases frame by frame.

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiTypes.h"
#include "overlay/Cursor.h"
#include "overlay/OverlayTypes.h"
#include "overlay/SettingData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

// Feeds the state the test sets: the pointer's place, its button, keys.
class TestPointer : public eng::InputSource {
public:
    glm::vec2 position{540.0f, 960.0f};
    bool pressed = false;
    std::map<eng::Key, bool> keys;

    void Feed(std::uint64_t /*frame*/, eng::InputState& state) override {
        state.OnMouseMove(position);
        if (pressed != m_pressed) state.OnMouseButton(0, pressed, position);
        m_pressed = pressed;
        for (const auto& [key, down] : keys) {
            if (down != m_keys[key]) state.OnKey(key, down);
            m_keys[key] = down;
        }
    }

private:
    bool m_pressed = false;
    std::map<eng::Key, bool> m_keys;
};

class CursorFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;

    void SetUp() override {
        eng::RegisterUiTypes();
        Lumo::RegisterOverlayTypes();
        UseAssets(RUNNER_SOURCE_DIR "/assets");
        eng::Screen::SetSize(1080, 1920);
        pointer = std::make_shared<TestPointer>();
        engine.GetOrCreateSystem<eng::InputSystem>().SetSource(pointer);
        cursor = eng::SceneObject::Create("CursorOverlay")->AddComponent<Lumo::Cursor>();
    }
    void TearDown() override { UseAssets(RUNNER_SOURCE_DIR "/assets"); }

    // Assets are cached by path: a new folder starts from a clean cache, and
    // each test gets its own copy of the settings to change.
    static void UseAssets(const std::string& folder) {
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(folder);
    }

    [[nodiscard]] Lumo::SettingData& Settings() const { return *cursor->Settings(); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(Frame);
    }
    [[nodiscard]] eng::Vec3 CursorPosition() const {
        return cursor->CursorObject()->GetTransform().Position();
    }
    [[nodiscard]] float ImageAlpha() const { return cursor->CursorImage()->color.a; }
    [[nodiscard]] bool CursorActive() const { return cursor->CursorObject()->ActiveSelf(); }
    [[nodiscard]] bool ShowsTappedHand() const {
        return cursor->CursorImage()->sprite == Settings().tapedHand;
    }
    [[nodiscard]] std::size_t RoutineCount() { return engine.Routines().Count(); }

    eng::Engine engine;
    std::shared_ptr<TestPointer> pointer;
    Lumo::Cursor* cursor = nullptr;
};
