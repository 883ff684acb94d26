/*
 * Puts a road and a player under a fresh level root, lets the test drive the player through three
 * hand-fired subjects, and records what the player's streams emit. The count, the distances and
 * the text log are filled by subscriptions that write into the fixture, so these end before the
 * fixture does. A test usually fires gameStart first, adds obstacles under the road with the
 * builders, then reads the records. Restart tears the scene down and runs SetUp again for the next
 * case.
 */
#pragma once
// A player made from the real character template under a level root, wired
// to hand-driven level-flow streams, with builders for the road objects it
// meets.

#include "GameTestKit.h"

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "game/level/Person.h"
#include "game/player/CharacterSpline.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <string>

namespace testkit {

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        eng::Screen::SetSize(1024, 2048);
        levelRoot = eng::SceneObject::Create("LevelRoot");
        road = eng::SceneObject::Create("Road", &levelRoot->GetTransform());
        player = eng::Instantiate("Prefabs/Player", &levelRoot->GetTransform())->GetComponent<Game::Player>();
        // Player and legs share one parameters object, so a test that changes a value in it after
        // SetUp changes it for both.
        player->gameParameter = parameters;
        legs = player->characterSpline.Get();
        legs->gameParameter = parameters;
        player->InitializeStream(loadLevel.AsObservable(), gameStart.AsObservable(), levelEnd.AsObservable());
        Own(player->DeadStream().Subscribe([this] { ++deaths; }));
        Own(player->TraveledDistanceStream().Subscribe([this](float z) { distances.push_back(z); }));
        Own(player->FoodEatenStream().Subscribe(
            [this](int s) { log.push_back("food " + std::to_string(s)); }));
        Own(player->BystanderHitStream().Subscribe(
            [this](int s) { log.push_back("person " + std::to_string(s)); }));
        // Deaths go into the log as well as the counter, because the log keeps their order
        // relative to food, people and steps.
        Own(player->DeadStream().Subscribe([this] { log.push_back("dead"); }));
        Own(player->StepClimbedStream().Subscribe([this](const std::pair<int, int>& p) {
            log.push_back("step " + std::to_string(p.first) + " " + std::to_string(p.second));
        }));
    }
    void TearDown() override { subscriptions.Dispose(); }
    // A fresh level root and player, for tables of cases in one test.
    void Restart() {
        // Clear, not Dispose: SetUp adds new subscriptions to this same composite, and in Rx a
        // disposed composite ends whatever is added later.
        subscriptions.Clear();
        eng::Engine::DestroyImmediate(levelRoot);
        log.clear();
        distances.clear();
        deaths = 0;
        // The road and the player went with the old root, so pointers and references taken before
        // Restart are dead. Changes to parameters stay, as the object is not replaced.
        SetUp();
    }

    void Own(eng::rx::Disposable d) { subscriptions.Add(std::move(d)); }
    void Grow(int segments) {
        for (int i = 0; i < segments; ++i)
            legs->AddSegment();
    }

    // A step up to `height` levels: its root scaled to height + 1, the tagged collider on a child.
    eng::BoxCollider& Step(float height, eng::Vec3 position = eng::Vec3(0.0f, 0.0f, 30.0f)) {
        // With height 2 the root is scaled to 3, and the block's local 0.5 puts its centre 1.5
        // above the root, half the scaled height.
        eng::SceneObject* root = eng::SceneObject::Create("Step", &road->GetTransform());
        root->GetTransform().SetLocalPosition(position);
        root->GetTransform().SetLocalScale({1.0f, height + 1.0f, 1.0f});
        eng::SceneObject* block = eng::SceneObject::Create("Block", &root->GetTransform());
        block->SetTag("Block");
        block->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        return *block->AddComponent<eng::BoxCollider>();
    }
    Game::Person& Person(eng::Vec3 position = eng::Vec3(0.0f, 0.0f, 30.0f)) {
        eng::SceneObject* person = eng::Instantiate("Prefabs/Person", &road->GetTransform());
        person->GetTransform().SetLocalPosition(position);
        return *person->GetComponent<Game::Person>();
    }
    eng::Collider& Food(eng::Vec3 position = eng::Vec3(0.0f, 0.0f, 30.0f)) {
        eng::SceneObject* food = eng::Instantiate("Prefabs/Food", &road->GetTransform());
        food->GetTransform().SetLocalPosition(position);
        return *food->GetComponent<eng::Collider>();
    }
    static eng::Collider& ColliderOf(Game::Person& person) {
        return *person.Object().GetComponent<eng::Collider>();
    }

    int ChildrenNamed(const std::string& name) const {
        int n = 0;
        // Looks at direct children only, so the steps, people and food built under the road are
        // not counted.
        for (const eng::Transform* c : levelRoot->GetTransform().Children())
            n += c->Object().Name() == name ? 1 : 0;
        return n;
    }

    Services services;
    eng::Engine engine;
    std::shared_ptr<Game::GameParameter> parameters = std::make_shared<Game::GameParameter>();
    eng::rx::Subject<Game::Level*> loadLevel;
    eng::rx::Subject<eng::rx::Unit> gameStart;
    eng::rx::Subject<eng::rx::Unit> levelEnd;
    eng::SceneObject* levelRoot = nullptr;
    eng::SceneObject* road = nullptr;
    Game::Player* player = nullptr;
    Game::CharacterSpline* legs = nullptr;
    int deaths = 0;
    std::vector<float> distances;
    std::vector<std::string> log;
    // Declared last and so destroyed first, before the lists its callbacks write to.
    eng::rx::CompositeDisposable subscriptions;
};

} // namespace testkit
