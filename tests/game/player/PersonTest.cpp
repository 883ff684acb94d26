// The bystander template and Game::Person: idle phases, the knock-over with
// its pose copy and delayed impulse, and its removal.

#include "GameTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/LiveComponent.h"
#include "game/level/Person.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Game::Person;

// Runs `update` and `lateUpdate` in its frame phases.
class Probe : public eng::Component {
public:
    std::function<void()> update;
    std::function<void()> lateUpdate;
    void Update() override {
        if (update) std::exchange(update, nullptr)();
    }
    void LateUpdate() override {
        if (lateUpdate) lateUpdate();
    }
};

class PersonTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        level = eng::SceneObject::Create("Level");
        probe = eng::SceneObject::Create("Probe")->AddComponent<Probe>();
    }
    Person& Make() {
        return *eng::Instantiate("Prefabs/Person", &level->GetTransform())->GetComponent<Person>();
    }
    static eng::Animator& AnimatorOf(Person& p) { return *p.animated; }

    testkit::Services services;
    eng::Engine engine;
    eng::SceneObject* level = nullptr;
    Probe* probe = nullptr;
};

TEST_F(PersonTest, StartsIdlingAtARandomPhaseWithItsRagdollPutAway) {
    testkit::ScriptedDraws draws({0.25f, 0.75f});
    Person& first = Make();
    Person& second = Make();
    EXPECT_NEAR(AnimatorOf(first).NormalizedTime(), 0.25, 1e-4);
    EXPECT_NEAR(AnimatorOf(second).NormalizedTime(), 0.75, 1e-4);
    EXPECT_EQ(AnimatorOf(first).CurrentState(), "Idle");
    // The ragdoll and the hit effect are built only when the bystander is hit.
    EXPECT_FALSE(first.ragdoll);
    EXPECT_FALSE(Game::LiveComponent(first.hitFx));
    EXPECT_TRUE(first.RigidBodies().empty());
    EXPECT_EQ(first.Object().GetTransform().ChildCount(), 1); // the animated body

    // An empty name plays nothing and keeps the name.
    AnimatorOf(first).Play("Idle", 0, 0.5f);
    first.PlayAnimation("");
    EXPECT_EQ(first.animationName, "Idle");
    EXPECT_NEAR(AnimatorOf(first).NormalizedTime(), 0.5, 1e-4);
}

TEST_F(PersonTest, CopyTransformDataMatchesChildrenByIndexWhereBothHaveThem) {
    // source: A[a0[a00, a01], a1]    destination: B[b0[b00], b1[b10], b2]
    const auto node = [](const char* name, eng::SceneObject* parent, eng::Vec3 position, float yaw) {
        eng::SceneObject* o = eng::SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetLocalPosition(position);
        o->GetTransform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        o->GetTransform().SetLocalScale(eng::Vec3(2.0f));
        return o;
    };
    eng::SceneObject* a = node("A", nullptr, {5, 0, 0}, 30);
    eng::SceneObject* a0 = node("a0", a, {1, 2, 3}, 10);
    eng::SceneObject* a00 = node("a00", a0, {0, 1, 0}, 20);
    node("a01", a0, {0, 2, 0}, 0);
    eng::SceneObject* a1 = node("a1", a, {-1, 0, 0}, 45);
    eng::SceneObject* b = node("B", nullptr, {0, 0, 9}, 0);
    eng::SceneObject* b0 = node("b0", b, {0, 0, 0}, 0);
    eng::SceneObject* b00 = node("b00", b0, {0, 0, 0}, 0);
    eng::SceneObject* b1 = node("b1", b, {0, 0, 0}, 0);
    eng::SceneObject* b10 = node("b10", b1, {7, 7, 7}, 0);
    eng::SceneObject* b2 = node("b2", b, {3, 3, 3}, 0);
    const eng::Vec3 b2Before = b2->GetTransform().Position();

    Person::CopyTransformData(a->GetTransform(), b->GetTransform());

    const auto same = [](eng::SceneObject* x, eng::SceneObject* y) {
        EXPECT_NEAR(glm::distance(x->GetTransform().Position(), y->GetTransform().Position()), 0.0f, 1e-4f)
            << x->Name() << " / " << y->Name();
        EXPECT_NEAR(std::abs(glm::dot(x->GetTransform().Rotation(), y->GetTransform().Rotation())), 1.0f,
                    1e-5f);
    };
    same(a0, b0);
    same(a00, b00);
    same(a1, b1);
    EXPECT_EQ(b10->GetTransform().LocalPosition(), eng::Vec3(7, 7, 7));
    EXPECT_EQ(b2->GetTransform().Position(), b2Before);
    EXPECT_EQ(b->GetTransform().Position(), eng::Vec3(0, 0, 9));
    EXPECT_EQ(b0->GetTransform().LocalScale(), eng::Vec3(2.0f));
}

TEST_F(PersonTest, AHitSwapsInTheRagdollAndPushesItAtTheEndOfThatFrame) {
    Person& person = Make();
    testkit::RunFrames(engine, 3);
    std::vector<eng::Vec3> copied;
    std::vector<eng::Vec3> velocitiesInTheHitFrame;
    probe->update = [&] { person.Hit(); };
    probe->lateUpdate = [&] {
        if (!copied.empty()) return;
        for (const auto& body : person.RigidBodies()) {
            copied.push_back(body->GetTransform().Position());
            velocitiesInTheHitFrame.push_back(body->Velocity());
        }
    };
    engine.RunFrame(1.0 / 60.0);

    EXPECT_FALSE(person.Object().GetComponent<eng::Collider>()->Enabled());
    EXPECT_FALSE(person.animated->Object().ActiveSelf());
    ASSERT_TRUE(person.ragdoll);
    EXPECT_TRUE(person.ragdoll->ActiveSelf());
    EXPECT_EQ(&person.ragdoll->GetTransform().Parent()->Object(), &person.Object());
    // Its root stands where the animated body's does (the pose copy leaves roots alone).
    EXPECT_EQ(person.ragdoll->GetTransform().LocalPosition(),
              person.animated->GetTransform().LocalPosition());
    EXPECT_NEAR(std::abs(glm::dot(person.ragdoll->GetTransform().LocalRotation(),
                                  person.animated->GetTransform().LocalRotation())),
                1.0f, 1e-6f);
    EXPECT_EQ(person.RigidBodies().size(), 7u); // pelvis, torso, head, two arms, two legs
    eng::ParticleSystem* fx = Game::LiveComponent(person.hitFx);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->Object().ActiveSelf());
    EXPECT_TRUE(fx->IsPlaying());
    // The ragdoll took the animated pose: its torso where the animated torso is.
    const eng::Transform* animatedTorso = person.animated->GetTransform().Find("Pelvis/Torso");
    const eng::Transform* ragdollTorso = person.ragdoll->GetTransform().Find("Pelvis/Torso");
    EXPECT_NEAR(glm::distance(animatedTorso->Position(), ragdollTorso->Position()), 0.0f, 1e-5f);
    ASSERT_EQ(copied.size(), 7u);
    for (std::size_t i = 0; i < copied.size(); ++i) {
        // Still at rest within the hit frame; pushed once it ended, from the copied pose.
        EXPECT_EQ(velocitiesInTheHitFrame[i], eng::Vec3(0.0f));
        EXPECT_GT(glm::length(person.RigidBodies()[i]->Velocity()), 1.0f);
        EXPECT_EQ(person.RigidBodies()[i]->GetTransform().Position(), copied[i]);
    }
    engine.RunFrame(1.0 / 60.0);
    EXPECT_NE(person.RigidBodies()[0]->GetTransform().Position(), copied[0]);
}

TEST_F(PersonTest, AHitKnocksTheBodyOverAsOneWithItsPartsHeldAtTheirJoints) {
    eng::SceneObject* road = eng::SceneObject::Create("Road", &level->GetTransform());
    road->GetTransform().SetPosition({0.0f, -0.5f, 40.0f});
    road->AddComponent<eng::BoxCollider>()->size = {8.0f, 1.0f, 100.0f};
    // The pose the ragdoll starts in depends on the idle phase: one phase, for a repeatable fall.
    eng::Random::Seed(1);
    Person& person = Make();
    testkit::RunFrames(engine, 3);
    person.Hit();
    engine.RunFrame(1.0 / 60.0);
    const std::vector<eng::Joint*> joints = person.ragdoll->GetComponentsInChildren<eng::Joint>(false);
    ASSERT_EQ(joints.size(), 6u); // torso, head and arms on ball joints, the legs on hinges
    const eng::Transform* head = person.ragdoll->GetTransform().Find("Pelvis/Torso/Head");
    const float headStart = head->Position().y;

    float widestGap = 0.0f;
    for (int frame = 0; frame < 170; ++frame) { // until just before the bystander goes
        engine.RunFrame(1.0 / 60.0);
        for (const eng::Joint* joint : joints) {
            ASSERT_TRUE(joint->IsBuilt()) << joint->Object().Name();
            widestGap =
                std::max(widestGap, glm::distance(joint->WorldAnchor(), joint->ConnectedWorldAnchor()));
        }
    }
    // The solver lets a joint give a few centimetres for a frame or two
    // (under the push, or an arm caught under the body as it lands); the
    // parts are 0.3 to 0.7 long.
    EXPECT_LT(widestGap, 0.1f);
    // Knocked over, and lying together: no part further from the pelvis than a limb reaches.
    EXPECT_LT(head->Position().y, headStart - 0.5f);
    const eng::Vec3 pelvis = person.ragdoll->GetTransform().Find("Pelvis")->Position();
    for (const auto& body : person.RigidBodies())
        EXPECT_LT(glm::distance(body->GetTransform().Position(), pelvis), 1.0f) << body->Object().Name();
}

TEST_F(PersonTest, IsRemovedThreeSecondsAfterThePush) {
    Person& person = Make();
    eng::Ref<eng::SceneObject> object(&person.Object());
    person.Hit();
    engine.RunFrame(1.0 / 60.0); // the push, at the end of this frame
    testkit::RunFrames(engine, 175);
    EXPECT_TRUE(object);
    testkit::RunFrames(engine, 7);
    EXPECT_FALSE(object);
}

TEST_F(PersonTest, RemovalInTheFrameTheLevelGoesDoesNothingMore) {
    Person& person = Make();
    eng::Ref<eng::SceneObject> object(&person.Object());
    eng::Ref<eng::SceneObject> levelRef(level);
    person.Hit();
    // In the frame the bystander asks for its removal, the level goes as well.
    probe->lateUpdate = [&] {
        if (object && object->IsDestroyRequested() && levelRef) eng::Engine::Destroy(levelRef.Get());
    };
    eng::LogCapture capture;
    testkit::RunFrames(engine, 200);
    EXPECT_FALSE(object);
    EXPECT_FALSE(levelRef);
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);
}

TEST_F(PersonTest, WithoutARagdollAHitOnlyHidesTheBody) {
    struct Case {
        const char* name;
        const char* ragdollTemplate; // null: no field
        const char* error;
    };
    const Case cases[] = {
        {"none", nullptr, "has no ragdoll"},
        {"missing", "Test/NoSuchRagdoll", "could not build its ragdoll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Json person = eng::Resources::Load<eng::Template>("Prefabs/Person")->root;
        person["components"][1].erase("ragdollTemplate");
        if (c.ragdollTemplate) person["components"][1]["ragdollTemplate"] = c.ragdollTemplate;
        testkit::PutTemplate(std::string("Test/NoRagdoll/") + c.name, person);
        eng::LogCapture capture;
        Person& p = *eng::Instantiate(std::string("Test/NoRagdoll/") + c.name, &level->GetTransform())
                         ->GetComponent<Person>();
        p.Hit();
        testkit::RunFrames(engine, 2);
        EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, c.error));
        EXPECT_FALSE(p.ragdoll);
        EXPECT_FALSE(p.animated->Object().ActiveSelf());
        EXPECT_FALSE(p.Object().GetComponent<eng::Collider>()->Enabled());
        EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 1);
    }
}

// A template may still carry its ragdoll as a child: switched off at
// creation with its bodies collected, and switched on by the hit.
TEST_F(PersonTest, ARagdollChildIsPutAwayAtCreationAndUsedByTheHit) {
    eng::Json person = eng::Resources::Load<eng::Template>("Prefabs/Person")->root;
    eng::Json ragdoll = eng::Resources::Load<eng::Template>("Prefabs/PersonRagdoll")->root;
    ragdoll.erase("kind");
    // Its joints' paths now start at the bystander's root.
    const std::function<void(eng::Json&)> rootPaths = [&](eng::Json& node) {
        if (node.contains("components"))
            for (eng::Json& component : node["components"])
                if (component.contains("connectedBody"))
                    component["connectedBody"] = "Ragdoll/" + component["connectedBody"].get<std::string>();
        if (node.contains("children"))
            for (eng::Json& child : node["children"])
                rootPaths(child);
    };
    rootPaths(ragdoll);
    person["components"][1].erase("ragdollTemplate");
    person["components"][1]["ragdoll"] = "Ragdoll";
    person["children"].push_back(ragdoll);
    testkit::PutTemplate("Test/RagdollChild", person);
    eng::LogCapture capture;
    Person& p = *eng::Instantiate("Test/RagdollChild", &level->GetTransform())->GetComponent<Person>();
    ASSERT_TRUE(p.ragdoll);
    eng::SceneObject* child = p.ragdoll.Get();
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_EQ(p.RigidBodies().size(), 7u);
    p.Hit();
    testkit::RunFrames(engine, 2);
    EXPECT_EQ(p.ragdoll.Get(), child);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_GT(glm::length(p.RigidBodies()[0]->Velocity()), 1.0f);
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);
}

// The hit effect is built at the first hit and played; a second hit plays
// it again without building another; it goes with the bystander's level.
TEST_F(PersonTest, TheFirstHitBuildsTheEffectOnceAndTheLevelTakesItAlong) {
    Person& person = Make();
    eng::LogCapture capture;
    person.Hit();
    engine.RunFrame(1.0 / 60.0);
    eng::ParticleSystem* fx = Game::LiveComponent(person.hitFx);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(&fx->GetTransform().Parent()->Object(), &person.Object());
    EXPECT_TRUE(fx->Object().ActiveSelf());
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->Emitter().Particles().size(), 36u); // the burst
    EXPECT_EQ(fx->GetTransform().LocalPosition(), eng::Vec3(0.0f, 1.1f, 0.8f));

    testkit::RunFrames(engine, 40); // the burst's time is over
    EXPECT_FALSE(fx->IsPlaying());
    person.Hit();
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(Game::LiveComponent(person.hitFx), fx);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(person.Object().GetComponentsInChildren<eng::ParticleSystem>(true).size(), 1u);

    eng::Ref<eng::SceneObject> effect(&fx->Object());
    eng::Engine::Destroy(level);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(effect);
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);
}

// Built at the hit, the effect throws the particles it threw as a child
// built with the bystander: its emitter takes the seed the bystander took
// when it was made.
TEST_F(PersonTest, TheEffectBuiltAtTheHitThrowsTheParticlesOfOneBuiltWithTheBystander) {
    eng::Json withChild = eng::Resources::Load<eng::Template>("Prefabs/Person")->root;
    eng::Json effect = eng::Resources::Load<eng::Template>("Prefabs/PersonHitFx")->root;
    effect.erase("kind");
    withChild["components"][1].erase("hitFxTemplate");
    withChild["components"][1]["hitFx"] = "HitFx";
    withChild["children"].push_back(effect);
    testkit::PutTemplate("Test/HitFxChild", withChild);

    const auto particlesAfterAHit = [&](const char* templatePath) {
        eng::SceneObject* root = eng::SceneObject::Create("Root", &level->GetTransform());
        Person* person = nullptr;
        {
            const eng::ParticleEmitter::SeedOverride seed(1234);
            person = eng::Instantiate(templatePath, &root->GetTransform())->GetComponent<Person>();
        }
        person->Hit();
        testkit::RunFrames(engine, 20);
        std::vector<eng::Vec3> positions;
        for (const eng::Particle& p : Game::LiveComponent(person->hitFx)->Emitter().Particles())
            positions.push_back(p.position);
        eng::Engine::Destroy(root);
        engine.RunFrame(1.0 / 60.0);
        return positions;
    };
    const std::vector<eng::Vec3> asChild = particlesAfterAHit("Test/HitFxChild");
    const std::vector<eng::Vec3> builtAtHit = particlesAfterAHit("Prefabs/Person");
    ASSERT_EQ(asChild.size(), 36u);
    EXPECT_EQ(builtAtHit, asChild);
    // Another seed throws them elsewhere.
    eng::Json reseeded = withChild;
    reseeded["children"].back()["components"][0]["randomSeed"] = 99;
    testkit::PutTemplate("Test/HitFxReseeded", reseeded);
    EXPECT_NE(particlesAfterAHit("Test/HitFxReseeded"), asChild);
}

} // namespace
