#pragma once
// Shared by the level tests: an engine with the game's types registered over
// the real assets folder, scripted random draws, and the objects a level built.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/common/GameParameter.h"
#include "game/level/Level.h"
#include "game/startup/GameTypes.h"

#include <string>
#include <vector>

namespace level_test {

// Every data type of the game: the shipped templates use the engine's and the game's.
inline void RegisterTypes() {
    Game::RegisterGameTypes();
}

// Float draws from a list; integer draws come from the same list (see eng::Random).
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<float> values) : m_values(std::move(values)) {
        eng::Random::SetSource(&ScriptedDraws::Next, this);
    }
    ~ScriptedDraws() { eng::Random::ClearSource(); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    [[nodiscard]] std::size_t Used() const { return m_next; }

private:
    static float Next(void* context) {
        auto* self = static_cast<ScriptedDraws*>(context);
        if (self->m_next >= self->m_values.size()) {
            ADD_FAILURE() << "more random draws than scripted (" << self->m_values.size() << ")";
            return 0.0f;
        }
        return self->m_values[self->m_next++];
    }
    std::vector<float> m_values;
    std::size_t m_next = 0;
};

// One built object: its kind by template, local position and scale.
struct Built {
    std::string kind;
    eng::Vec3 position{0.0f};
    eng::Vec3 scale{1.0f};
};

inline std::string KindOf(const Game::Level& level, const eng::SceneObject& object) {
    const std::string& source = object.SourceTemplate();
    if (source == level.roadTemplate.Path()) return "road";
    if (source == level.blockTemplate.Path()) return "step";
    if (source == level.checkerTemplate.Path()) return "finish";
    if (source == level.personTemplate.Path()) return "person";
    if (source == level.foodTemplate.Path()) return "food";
    return "other";
}

inline std::vector<Built> ChildrenOf(const Game::Level& level, const eng::SceneObject& root) {
    std::vector<Built> out;
    for (const eng::Transform* child : root.GetTransform().Children())
        out.push_back({KindOf(level, child->Object()), child->LocalPosition(), child->LocalScale()});
    return out;
}

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        RegisterTypes();
        eng::Random::Seed(20240601);
    }
    ~LevelTest() override { eng::Random::ClearSource(); }

    // A fresh instance of a level template (default: the empty one used for authoring).
    Game::Level* NewLevel(const std::string& path = "Prefabs/Level") {
        Game::Level* level = eng::Instantiate(path)->GetComponent<Game::Level>();
        EXPECT_NE(level, nullptr);
        return level;
    }
    // The level's own copy of the parameters, so a test can change them freely.
    Game::GameParameter& OwnParameters(Game::Level& level) {
        level.gameParameter = std::make_shared<Game::GameParameter>(*level.gameParameter);
        return *level.gameParameter;
    }

    eng::Engine engine;
};

} // namespace level_test
