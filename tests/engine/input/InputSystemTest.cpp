/*
 * Runs scripted input through a whole engine and checks what a component sees when it polls Input
 * in its Update. The script is set as the InputSystem's source before the first frame, and each
 * RunFrame then adds one record. A second test covers the same polling calls with no engine
 * present.
 */
#include "engine/input/InputSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// What a component sees of mouse button 0 in its Update, frame by frame.
struct PollRecorder : eng::Component {
    // One entry per Update, so index 0 is frame 1.
    std::vector<std::array<bool, 3>> seen;
    std::vector<glm::vec3> positions;
    void Update() override {
        seen.push_back({eng::Input::GetMouseButtonDown(0), eng::Input::GetMouseButton(0),
                        eng::Input::GetMouseButtonUp(0)});
        positions.push_back(eng::Input::MousePosition());
    }
};

TEST(InputSystem, ScriptFramesArriveInTheFramesTheyNameInOrderDownHeldUp) {
    eng::Engine engine;
    const auto parsed = eng::ParseInputScript("2 down 0.5 0.25\n3 move 0.25 0.25\n5 up 0.25 0.5\n", "press");
    ASSERT_TRUE(parsed.ok);
    engine.GetOrCreateSystem<eng::InputSystem>().SetSource(
        std::make_shared<eng::ScriptedInput>(parsed.events, glm::ivec2(1080, 1920)));
    auto* recorder = eng::SceneObject::Create("Recorder")->AddComponent<PollRecorder>();
    // One frame more than the script uses, to show that the up edge is gone again in frame 6.
    for (int i = 0; i < 6; ++i)
        engine.RunFrame(1.0 / 60.0);

    using Flags = std::array<bool, 3>; // down, held, up
    const std::vector<Flags> expected = {
        {false, false, false}, // frame 1
        {true, true, false},   // 2: held already in the down frame
        {false, true, false},  // 3
        {false, true, false},  // 4
        {false, false, true},  // 5: up, no longer held
        {false, false, false}, // 6
    };
    EXPECT_EQ(recorder->seen, expected);
    // Frame 2: 0.5 of 1080 is 540, 0.25 of 1920 is 480, and z is 0.
    EXPECT_EQ(recorder->positions[1], glm::vec3(540, 480, 0));
    EXPECT_EQ(recorder->positions[2], glm::vec3(270, 480, 0));
    EXPECT_EQ(recorder->positions[4], glm::vec3(270, 960, 0));
}

TEST(InputSystem, WithoutAnInputSystemNothingIsPressedAndMissingTouchesThrow) {
    // No engine is made here, and the one from the test above ended with its scope, so there must
    // be no current system left.
    EXPECT_EQ(eng::InputSystem::Current(), nullptr);
    EXPECT_FALSE(eng::Input::GetMouseButton(0));
    EXPECT_EQ(eng::Input::TouchCount(), 0);
    // Buttons and counts have a harmless answer without a system, but a touch has none to return,
    // so asking for one throws.
    EXPECT_THROW((void)eng::Input::GetTouch(0), eng::EngineError);
}

} // namespace
