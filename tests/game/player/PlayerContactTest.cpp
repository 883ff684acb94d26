// What the character pays at steps and bystanders and what food gives it,
// with the default costs (5 segments per level climbed, 3 per bystander).

#include "PlayerTestKit.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

#include <limits>

namespace {

using Strings = std::vector<std::string>;

class PlayerContactTest : public testkit::PlayerFixture {};

TEST_F(PlayerContactTest, StepsAndBystandersCostSegmentsOrCrashTheCharacter) {
    struct Contact {
        const char* kind; // "step" or "person"
        float height = 0;
    };
    struct Case {
        const char* what;
        int segments;
        std::vector<Contact> contacts;
        int segmentsAfter;
        int roadHeight;
        Strings published;
    };
    const Case cases[] = {
        {"a step two levels up with 10 segments", 10, {{"step", 2}}, 10, 0, {"dead"}},
        {"a step two levels up with 11 segments", 11, {{"step", 2}}, 1, 2, {"step 2 1"}},
        {"a step of the same level", 4, {{"step", 0}}, 4, 0, {}},
        {"a lower step after climbing", 12, {{"step", 2}, {"step", 1}, {"step", 2}}, 2, 2, {"step 2 2"}},
        {"a bystander with exactly 3 segments", 3, {{"person"}}, 3, 0, {"person 3", "dead"}},
        {"a bystander with 4 segments", 4, {{"person"}}, 1, 0, {"person 1"}},
        {"a step before any food", 0, {{"step", 1}}, 0, 0, {"dead"}},
        {"a bystander before any food", 0, {{"person"}}, 0, 0, {"person 0", "dead"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Grow(c.segments);
        std::vector<Game::Person*> people;
        for (const Contact& contact : c.contacts) {
            if (std::string(contact.kind) == "step") {
                player->OnContact(Step(contact.height));
            } else {
                people.push_back(&Person());
                player->OnContact(ColliderOf(*people.back()));
            }
        }
        const bool crashes = std::find(c.published.begin(), c.published.end(), "dead") != c.published.end();
        EXPECT_EQ(log, c.published);
        EXPECT_EQ(deaths, crashes ? 1 : 0);
        EXPECT_EQ(player->IsCrashed(), crashes);
        EXPECT_EQ(legs->SegmentCount(), crashes ? 0 : c.segmentsAfter);
        EXPECT_EQ(player->CurrentRoadHeight(), c.roadHeight);
        // The bystander is knocked over whether or not it crashes the character.
        for (Game::Person* person : people)
            EXPECT_TRUE(person->IsHit());
    }
}

TEST_F(PlayerContactTest, FoodPlaysItsSoundGoesAndAddsASegment) {
    eng::Collider& food = Food();
    eng::Ref<eng::SceneObject> object(&food.Object());
    player->OnContact(food);
    player->OnContact(Food());
    EXPECT_EQ(legs->SegmentCount(), 2);
    EXPECT_EQ(services.sound->Count(Game::Sound::Se::bone_get), 2);
    EXPECT_EQ(log, (Strings{"food 1", "food 2"}));
    EXPECT_TRUE(object);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(object);
}

TEST_F(PlayerContactTest, OnceCrashedEveryContactIsIgnored) {
    player->OnContact(ColliderOf(Person()));
    ASSERT_TRUE(player->IsCrashed());
    eng::Collider& food = Food();
    Game::Person& second = Person();
    player->OnContact(food);
    player->OnContact(ColliderOf(second));
    player->OnContact(Step(3));
    engine.RunFrame(1.0 / 60.0);

    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(log, (Strings{"person 0", "dead"}));
    EXPECT_EQ(services.sound->Count(Game::Sound::Se::bone_get), 0);
    EXPECT_EQ(services.sound->Count(Game::Sound::Se::bone_broken), 1);
    EXPECT_TRUE(food.IsAlive());
    EXPECT_FALSE(second.IsHit());
    EXPECT_EQ(legs->SegmentCount(), 0);
    // One crash: one pair of loose knees and feet.
    EXPECT_EQ(ChildrenNamed("LooseKnee"), 2);
    EXPECT_EQ(ChildrenNamed("LooseFoot"), 2);
}

// A step and a bystander that the character meets in the same physics step
// are handled in the order they were created: here both overlap it at once.
TEST_F(PlayerContactTest, ContactsOfOnePhysicsStepArriveInCreationOrder) {
    struct Case {
        bool stepFirst;
        Strings published;
        bool personHit;
    };
    const Case cases[] = {
        // 4 segments cannot pay 5 for the step: the crash comes first, the bystander is left standing.
        {true, {"dead"}, false},
        // The bystander takes 3, then the step finds 1 left.
        {false, {"person 1", "dead"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepFirst ? "step created first" : "bystander created first");
        Restart();
        engine.RunFrame(1.0 / 60.0);
        Grow(4);
        Game::Person* person = nullptr;
        const eng::Vec3 atThePlayer{0.0f, 0.0f, -0.8f}; // the bystander's collider sits 0.8 ahead of its root
        if (c.stepFirst) {
            Step(1, {0.0f, 0.0f, 0.2f});
            person = &Person(atThePlayer);
        } else {
            person = &Person(atThePlayer);
            Step(1, {0.0f, 0.0f, 0.2f});
        }
        engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(log, c.published);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(person->IsHit(), c.personHit);
    }
}

TEST_F(PlayerContactTest, StepsWhoseHeightCannotBeReadAreReportedAndIgnored) {
    Grow(3);
    const float unreadable[] = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), 3e9f, -5e9f};
    for (float scale : unreadable) {
        SCOPED_TRACE(scale);
        eng::LogCapture capture;
        player->OnContact(Step(scale - 1.0f));
        EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "not a number of levels"));
    }
    eng::LogCapture capture;
    eng::SceneObject* orphan = eng::SceneObject::Create("Block");
    orphan->SetTag("Block");
    player->OnContact(*orphan->AddComponent<eng::BoxCollider>());
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "has no parent"));
    EXPECT_EQ(legs->SegmentCount(), 3);
    EXPECT_FALSE(player->IsCrashed());
    EXPECT_EQ(player->CurrentRoadHeight(), 0);
}

TEST_F(PlayerContactTest, AHugeStepCostsWithoutOverflowing) {
    parameters->BoneSegmentPerBlock = std::numeric_limits<int>::max();
    Grow(2);
    player->OnContact(Step(2.0e9f));
    EXPECT_TRUE(player->IsCrashed());
    EXPECT_EQ(player->CurrentRoadHeight(), 0);
}

TEST_F(PlayerContactTest, TheContactStreamOfTheColliderReachesTheHandler) {
    engine.RunFrame(1.0 / 60.0);
    Food({0.0f, 0.0f, -0.8f}); // its collider sits 0.8 ahead of its root: on the character
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(log, (Strings{"food 1"}));
}

} // namespace
