// The leg chain on a small test character with straight, fixed leg splines
// (no bone adjusters), so that every position and scale can be checked
// against its formula: thigh pieces 0.8 long, calf pieces 0.4, legs 2 long
// (tau = 0.4, kappa = 0.2), rest hip-to-knee 0.5 and knee-to-foot 0.5
// (thighScale 0.625, calfScale 1.25).

#include "GameTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/BezierSpline.h"
#include "engine/spline/SplineAttachment.h"
#include "game/level/Segment.h"
#include "game/player/CharacterSpline.h"
#include "game/player/LegPiecePool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Json;
using Game::CharacterSpline;

// Checks a small character's leg chain, from laying out segments to throwing them off and reusing
// them. The JSON builders make the templates, SetUp stores those of the pieces, and Make stores
// and instantiates the character under `level`, leaving the latest in `chain`. Tests then call
// AddSegment, RemoveSegments or Dead and compare attachment parameters, joint scales and physics
// state with worked values. Thrown pieces are direct children of `level` until they return to
// LegPiecePool, while pieces on a leg are not, and several checks rely on that. Scale lookups use
// the path Character/..., so loops destroy one character before making the next.
Json Piece(const std::string& name, float length) {
    // The length is the y scale of the piece, so a length of 0 gives the chain a thighLength of 0.
    // Collider off and body kinematic is the state of a piece on the leg; throwing it has to turn
    // both round.
    return Json::parse(R"({"name": ")" + name + R"(", "scale": [0.1, )" + std::to_string(length) + R"(, 0.1],
      "components": [{"type": "eng::MeshRenderer", "mesh": "Box"},
                     {"type": "eng::BoxCollider", "enabled": false},
                     {"type": "eng::RigidBody", "isKinematic": true},
                     {"type": "Game::Segment", "effects": ["A", "B"]}],
      "children": [{"name": "A", "active": false, "components": [{"type": "eng::ParticleSystem"}]},
                   {"name": "B", "active": false, "components": [{"type": "eng::ParticleSystem"}]}]})");
}

Json Loose(const std::string& name) {
    // Unlike Piece, this neither switches the collider off nor makes the body kinematic, and it
    // gives no scale: Dead has to set that from the model which the thrown knee or foot stands
    // for.
    return Json::parse(R"({"name": ")" + name +
                       R"(", "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere"},
      {"type": "eng::BoxCollider"}, {"type": "eng::RigidBody"}]})");
}

// The character; `changes` patches the CharacterSpline fields.
Json Character(const Json& changes = Json::object()) {
    // The scene names are paths from the character's root and have to match the objects added
    // below. Lists with two entries name the left leg first, then the right.
    Json chain = Json::parse(
        R"({"type": "Game::CharacterSpline", "gameParameter": "Test/GameParameter", "animator": "",
      "splines": ["SplineL", "SplineR"], "legRoot": "LegRoot",
      "hips": ["HipL", "HipR"], "knees": ["HipL/KneeL", "HipR/KneeR"], "feet": ["HipL/KneeL/FootL", "HipR/KneeR/FootR"],
      "thighTemplate": "Test/Thigh", "calfTemplate": "Test/Calf", "footTemplate": "Test/Foot", "kneeTemplate": "Test/Knee",
      "bodyModel": "Body", "kneesModel": ["CapL/KneeModel", "CapR/KneeModel"], "feetModel": ["FootModelL", "FootModelR"],
      "kneeCaps": ["CapL", "CapR"], "kneeScaleModifier": 0.4, "bodyCrashEffect": ""})");
    // Replaces whole top-level fields and keeps the rest, so a test can change hipScaleModifier
    // alone.
    chain.update(changes);
    // Knee and foot positions are relative to their parents, so the -0.5 steps put the joints at
    // heights 2, 1.5 and 1.
    const auto hip = [](const char* side, float x) {
        return Json::parse(std::string(R"({"name": "Hip)") + side + R"(", "position": [)" +
                           std::to_string(x) + R"(, 2, 0], "children": [{"name": "Knee)" + side +
                           R"(", "position": [0, -0.5, 0], "children": [{"name": "Foot)" + side +
                           R"(", "position": [0, -0.5, 0]}]}]})");
    };
    // A straight line from height 2 down to 0, so the length is 2 and a piece's share of it is
    // simple: 0.8 / 2 = 0.4 for a thigh, 0.4 / 2 = 0.2 for a calf.
    const auto spline = [](const char* name, float x) {
        return Json::parse(std::string(R"({"name": ")") + name +
                           R"(", "components": [{"type": "eng::BezierSpline",
          "points": [[)" + std::to_string(x) +
                           ", 2, 0], [" + std::to_string(x) + R"(, 0, 0]]}]})");
    };
    const auto cap = [](const char* name, const char* leg) {
        return Json::parse(std::string(R"({"name": ")") + name +
                           R"(", "components": [{"type": "eng::SplineAttachment",
          "spline": ")" + leg +
                           R"("}], "children": [{"name": "KneeModel", "scale": [0.3, 0.3, 0.3],
          "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere"}]}]})");
    };
    Json root = Json::parse(R"({"name": "Character", "components": [{"type": "eng::Animator"},
      {"type": "Game::BodyCrashEffect", "parts": ["Parts/Head", "Parts/Chest"]}], "children": []})");
    root["components"].push_back(chain);
    Json& children = root["children"];
    children.push_back(hip("L", -0.2f));
    children.push_back(hip("R", 0.2f));
    children.push_back(spline("SplineL", -0.2f));
    children.push_back(spline("SplineR", 0.2f));
    children.push_back(cap("CapL", "SplineL"));
    children.push_back(cap("CapR", "SplineR"));
    children.push_back(Json::parse(R"({"name": "FootModelL", "scale": [0.2, 0.1, 0.4],
      "components": [{"type": "eng::MeshRenderer", "mesh": "Box"}]})"));
    children.push_back(Json::parse(R"({"name": "FootModelR", "scale": [0.2, 0.1, 0.4],
      "components": [{"type": "eng::MeshRenderer", "mesh": "Box"}]})"));
    children.push_back(Json::parse(R"({"name": "LegRoot"})"));
    children.push_back(Json::parse(R"({"name": "Body", "components": [{"type": "eng::MeshRenderer"}]})"));
    // Head and Chest start inactive under Parts; Dead has to switch them on and move them out to
    // the level.
    children.push_back(Json::parse(R"({"name": "Parts", "children": [
      {"name": "Head", "active": false, "components": [{"type": "eng::BoxCollider"}, {"type": "eng::RigidBody"}]},
      {"name": "Chest", "active": false, "components": [{"type": "eng::BoxCollider"}, {"type": "eng::RigidBody"}]}]})"));
    return root;
}

class CharacterSplineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        // Stored again for each test, since one of them replaces the thigh by a piece of height 0.
        testkit::PutTemplate("Test/Thigh", Piece("Thigh", 0.8f));
        testkit::PutTemplate("Test/Calf", Piece("Calf", 0.4f));
        testkit::PutTemplate("Test/Knee", Loose("Knee"));
        testkit::PutTemplate("Test/Foot", Loose("Foot"));
        parameters->RunSpeed = 1.5f;
        eng::Resources::Put("Test/GameParameter", parameters);
        level = eng::SceneObject::Create("Level");
    }

    // The template is stored anew on each call, so changes from an earlier call do not linger. The
    // scale is set before the test adds any segment.
    CharacterSpline& Make(const Json& changes = Json::object(), eng::Vec3 scale = eng::Vec3(1.0f)) {
        testkit::PutTemplate("Test/Character", Character(changes));
        eng::SceneObject* character = eng::Instantiate("Test/Character", &level->GetTransform());
        character->GetTransform().SetLocalScale(scale);
        chain = character->GetComponent<CharacterSpline>();
        return *chain;
    }

    static std::vector<float> Ts(const std::vector<eng::Ref<eng::SplineAttachment>>& list) {
        std::vector<float> out;
        for (const auto& a : list)
            out.push_back(a->t);
        return out;
    }
    float HipScale() const { return level->GetTransform().Find("Character/HipL")->LocalScale().x; }
    // Local to the hip, which is scaled too; that is why the expected knee value is divided by the
    // hip's scale.
    float KneeScale() const { return level->GetTransform().Find("Character/HipL/KneeL")->LocalScale().x; }
    float AnimatorSpeed() const { return chain->Object().GetComponent<eng::Animator>()->speed; }
    bool Shown(const char* path) const { return level->GetTransform().Find(path)->Object().ActiveSelf(); }
    // Looks at direct children alone, so a piece still on a leg or kept in the pool is left out.
    int ChildrenNamed(const std::string& name) const {
        int n = 0;
        for (const eng::Transform* c : level->GetTransform().Children())
            n += c->Object().Name() == name ? 1 : 0;
        return n;
    }

    testkit::Services services;
    eng::Engine engine;
    std::shared_ptr<Game::GameParameter> parameters = std::make_shared<Game::GameParameter>();
    eng::SceneObject* level = nullptr;
    CharacterSpline* chain = nullptr;
};

// The values are per pair of pieces, as both legs are laid out alike; the lists therefore hold
// half as many entries as Thighs() and Calves().
struct LayoutCase {
    int segments;
    std::vector<float> thighs; // per segment, in units of tau
    float knee;                // in units of tau
    std::vector<float> calves; // per calf segment in list order: (tau units, kappa units)
    std::vector<float> calvesKappa;
    bool modelsShown;
    float speedFactor; // times RunSpeed
};

TEST_F(CharacterSplineTest, LaysOutEachSegmentCountByItsFormulas) {
    constexpr float tau = 0.4f;
    constexpr float kappa = 0.2f;
    // Each segment costs half of this in speed: the factor is 1 - (n - 2) * a / 2, which gives
    // 1.05 for no segments, 1 for two and 0.925 for five.
    constexpr float a = 0.05f;
    // For five segments the thighs sit at t = 0.2, 0.5 and 0.8 and the knee at 2.5 * 0.4 = 1. The
    // first calf in the list is the one further down, at 1 + 1.5 * 0.2 = 1.3, and the second is
    // next to the knee at 1.1, so t may pass 1. The knee and foot models show once there is a
    // calf, that is from two segments on.
    const LayoutCase cases[] = {
        {0, {}, 1.0f, {}, {}, false, 1.0f + a},
        {1, {0.5f}, 1.0f, {}, {}, false, 1.0f + a / 2},
        {2, {0.5f}, 1.0f, {1.0f}, {0.5f}, true, 1.0f},
        {5, {0.5f, 1.25f, 2.0f}, 2.5f, {2.5f, 2.5f}, {1.5f, 0.5f}, true, 1.0f - 1.5f * a},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.segments);
        CharacterSpline& legs = Make();
        for (int i = 0; i < c.segments; ++i)
            legs.AddSegment();
        ASSERT_EQ(legs.SegmentCount(), c.segments);
        EXPECT_EQ(legs.Thighs().size(), c.thighs.size() * 2);
        EXPECT_EQ(legs.Calves().size(), c.calves.size() * 2);

        const std::vector<float> thighTs = Ts(legs.Thighs());
        for (std::size_t i = 0; i < c.thighs.size(); ++i) {
            EXPECT_NEAR(thighTs[2 * i], c.thighs[i] * tau, 1e-5f);
            EXPECT_NEAR(thighTs[2 * i + 1], c.thighs[i] * tau, 1e-5f);
            // Element 2i on the first leg, 2i + 1 on the second.
            EXPECT_EQ(legs.Thighs()[2 * i]->spline.Get(), legs.splines[0].Get());
            EXPECT_EQ(legs.Thighs()[2 * i + 1]->spline.Get(), legs.splines[1].Get());
        }
        const std::vector<float> calfTs = Ts(legs.Calves());
        for (std::size_t j = 0; j < c.calves.size(); ++j) {
            EXPECT_NEAR(calfTs[2 * j], c.calves[j] * tau + c.calvesKappa[j] * kappa, 1e-5f);
            EXPECT_NEAR(calfTs[2 * j + 1], calfTs[2 * j], 1e-6f);
        }
        for (const auto& cap : legs.kneeCaps)
            EXPECT_NEAR(cap->t, c.knee * tau, 1e-5f);
        EXPECT_EQ(Shown("Character/CapL/KneeModel"), c.modelsShown);
        EXPECT_EQ(Shown("Character/FootModelR"), c.modelsShown);
        EXPECT_NEAR(AnimatorSpeed(), c.speedFactor * 1.5f, 1e-5f);

        // Segments alternate, thigh first, so an odd count has one thigh more: five make three
        // thighs and two calves.
        const int nt = (c.segments + 1) / 2;
        const int nc = c.segments / 2;
        // With five segments this is 1 + 0.625 * 2 = 2.25. With none the count term is -1 and the
        // hip shrinks to 0.375; the formula is not cut off at 1.
        const float hip = 1.0f + 0.625f * static_cast<float>(nt - 1);
        EXPECT_NEAR(HipScale(), hip, 1e-5f);
        // The knee inherits the hip's scale, so its own factor is divided by it: for five segments
        // 1.5 / 2.25, about 0.667.
        EXPECT_NEAR(KneeScale(), (1.0f + 0.4f * 1.25f * static_cast<float>(nc - 1)) / hip, 1e-5f);
        EXPECT_EQ(legs.FirstThight() != nullptr, c.segments > 0);
        if (c.segments > 0) {
            EXPECT_EQ(legs.FirstThight(), legs.Thighs()[0]->Object().GetComponent<eng::MeshRenderer>());
        }
        // Destroyed at once, so that the path lookups of the next pass find the new character.
        eng::Engine::DestroyImmediate(&legs.Object());
    }
}

TEST_F(CharacterSplineTest, RemovingThreeOfFiveThrowsThemOffInReverseOrder) {
    CharacterSpline& legs = Make();
    for (int i = 0; i < 5; ++i)
        legs.AddSegment();
    // Copies, taken while all five segments are on the legs: the chain's own lists shrink, but
    // these still name the removed pieces.
    const auto thighs = legs.Thighs();
    const auto calves = legs.Calves();
    // Compared as a difference, because one call makes one sound however many segments it takes.
    const int brokenBefore = services.sound->Count(Game::Sound::Se::bone_broken);

    legs.RemoveSegments(3);

    EXPECT_EQ(legs.SegmentCount(), 2);
    EXPECT_EQ(services.sound->Count(Game::Sound::Se::bone_broken), brokenBefore + 1);
    ASSERT_EQ(legs.Thighs().size(), 2u);
    ASSERT_EQ(legs.Calves().size(), 2u);
    EXPECT_EQ(legs.Thighs()[0], thighs[0]);
    EXPECT_EQ(legs.Thighs()[1], thighs[1]);
    EXPECT_EQ(legs.Calves()[0], calves[0]);
    EXPECT_EQ(legs.Calves()[1], calves[1]);
    // The third thigh, the second calf and the second thigh are thrown off.
    for (const eng::Ref<eng::SplineAttachment>& removed :
         {thighs[4], thighs[5], calves[2], calves[3], thighs[2], thighs[3]}) {
        eng::SceneObject& piece = removed->Object();
        EXPECT_FALSE(removed->Enabled());
        EXPECT_EQ(piece.GetTransform().Parent(), &level->GetTransform());
        EXPECT_TRUE(piece.GetComponent<eng::BoxCollider>()->Enabled());
        auto* body = piece.GetComponent<eng::RigidBody>();
        EXPECT_FALSE(body->isKinematic);
        EXPECT_NEAR(glm::length(body->Velocity()), 10.0f, 1e-4f);
        // Thrown backwards or at most straight to the side, as the character runs along +z.
        EXPECT_LE(body->Velocity().z, 0.0f);
    }
    // Hip and knee follow the two segments left.
    EXPECT_NEAR(HipScale(), 1.0f, 1e-6f);
    // One thigh and one calf per leg remain, so both count terms, nt - 1 and nc - 1, are 0 and the
    // scales are back at 1.
    EXPECT_NEAR(KneeScale(), 1.0f, 1e-6f);

    // Five seconds later they go back to the pool (inactive, off the level) for the next segments.
    const auto inPool = [this](const eng::Ref<eng::SplineAttachment>& piece) {
        return !piece->Object().ActiveSelf() && !piece->GetTransform().IsChildOf(level->GetTransform());
    };
    testkit::RunFrames(engine, 290); // 4.83 s
    EXPECT_FALSE(inPool(thighs[4]));
    testkit::RunFrames(engine, 12); // past 5 s
    EXPECT_TRUE(inPool(thighs[4]));
    EXPECT_TRUE(inPool(calves[2]));
    EXPECT_FALSE(inPool(thighs[0]));
    EXPECT_EQ(Game::LegPiecePool::Get().KeptCount(), 6);
}

// What can be seen of a piece on the leg, and what it would do when thrown.
struct PieceState {
    eng::Vec3 position, scale;
    eng::Quat rotation;
    float glow;
    bool effectsShown, bodyEnabled, kinematic, colliderEnabled, attached;

    // The initialiser is positional, so its order has to follow the fields above. The piece needs
    // the components and the children A and B that Piece gives it. effectsShown is true when both
    // effects are on, and attached also needs every parent to be active.
    static PieceState Of(const eng::SplineAttachment& a) {
        const eng::SceneObject& o = a.Object();
        const auto* segment = o.GetComponent<Game::Segment>();
        const auto* body = o.GetComponent<eng::RigidBody>();
        return {a.GetTransform().Position(),
                a.GetTransform().LocalScale(),
                a.GetTransform().Rotation(),
                segment->GlowValue(),
                o.GetTransform().Find("A")->Object().ActiveSelf() &&
                    o.GetTransform().Find("B")->Object().ActiveSelf(),
                body->Enabled(),
                body->isKinematic,
                o.GetComponent<eng::BoxCollider>()->Enabled(),
                a.Enabled() && o.ActiveInHierarchy()};
    }
    void ExpectSame(const PieceState& fresh) const {
        EXPECT_NEAR(glm::length(position - fresh.position), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::length(scale - fresh.scale), 0.0f, 1e-6f);
        // q and -q are the same rotation, so the size of the dot product is compared.
        EXPECT_NEAR(std::abs(glm::dot(rotation, fresh.rotation)), 1.0f, 1e-6f);
        EXPECT_EQ(glow, fresh.glow);
        EXPECT_EQ(effectsShown, fresh.effectsShown);
        EXPECT_EQ(bodyEnabled, fresh.bodyEnabled);
        EXPECT_EQ(kinematic, fresh.kinematic);
        EXPECT_EQ(colliderEnabled, fresh.colliderEnabled);
        EXPECT_EQ(attached, fresh.attached);
    }
};

TEST_F(CharacterSplineTest, PiecesBackFromThePoolMakeTheSameLegAsNewOnes) {
    CharacterSpline& legs = Make();
    const auto grow = [&](int segments) {
        for (int i = 0; i < segments; ++i)
            legs.AddSegment();
        // Without this second the glow and effects of a new piece could be caught midway, and the
        // comparison would depend on timing.
        testkit::RunFrames(engine, 60); // the spawn effects are over
    };
    const auto states = [&] {
        std::vector<PieceState> out;
        for (const auto* list : {&legs.Thighs(), &legs.Calves()})
            for (const auto& a : *list)
                out.push_back(PieceState::Of(*a));
        return out;
    };
    grow(5);
    const std::vector<PieceState> fresh = states();
    // Index 2 is the second thigh of the first leg, and for the calves the second calf; both
    // belong to the three segments removed below.
    const auto thrownThigh = legs.Thighs()[2];
    const auto thrownCalf = legs.Calves()[2];
    ASSERT_FALSE(fresh[2].bodyEnabled); // a piece on the leg takes no part in the physics
    legs.RemoveSegments(3);
    ASSERT_TRUE(thrownThigh->Object().GetComponent<eng::RigidBody>()->Enabled());
    testkit::RunFrames(engine, 310); // past the 5 s of flight: back in the pool
    // Counts thighs that still hang directly under the level; 0 means that the thrown ones have
    // all gone to the pool.
    const int thighsBuilt = ChildrenNamed("Thigh");

    // Takes six pieces, just as many as were thrown, which empties the pool.
    grow(3);
    // The very pieces thrown, not new ones, each as it was when new.
    EXPECT_EQ(Game::LegPiecePool::Get().KeptCount(), 0);
    EXPECT_EQ(thighsBuilt, 0);
    EXPECT_EQ(legs.Thighs()[2], thrownThigh);
    EXPECT_EQ(legs.Calves()[2], thrownCalf);
    // The six thighs come first in this list, so calves 2 and 3 are found at 6 + 2 and 6 + 3.
    const std::vector<PieceState> again = states();
    ASSERT_EQ(again.size(), fresh.size());
    // The places of the thrown pieces: thighs 2 to 5, calves 2 and 3.
    for (std::size_t i : {2, 3, 4, 5, 8, 9}) {
        SCOPED_TRACE(i);
        again[i].ExpectSame(fresh[i]);
    }
}

TEST_F(CharacterSplineTest, ThrownPiecesFlyOffWhilePiecesOnTheLegStay) {
    CharacterSpline& legs = Make();
    for (int i = 0; i < 3; ++i)
        legs.AddSegment();
    testkit::RunFrames(engine, 30);
    const auto kept = legs.Thighs()[0];
    // Of three segments the last added is the second thigh, so RemoveSegments(1) takes indices 2
    // and 3 and leaves index 0 alone.
    const auto thrown = legs.Thighs()[2];
    const eng::Vec3 keptAt = kept->GetTransform().Position();
    const eng::Vec3 thrownAt = thrown->GetTransform().Position();
    legs.RemoveSegments(1);
    testkit::RunFrames(engine, 30); // half a second at 10 units/s, and falling
    // The direction is drawn, so the bound is loose: 10 units/s for half a second is 5 units
    // before the fall is counted.
    EXPECT_GT(glm::distance(thrown->GetTransform().Position(), thrownAt), 2.0f);
    EXPECT_NEAR(glm::distance(kept->GetTransform().Position(), keptAt), 0.0f, 1e-5f);
}

// The runner runs along +z and throws its pieces back; the camera follows
// behind it looking forward. A thrown piece that falls behind the camera's
// plane comes back to the pool at once and the next segment takes it; one
// still in front of the camera keeps flying for its five seconds.
TEST_F(CharacterSplineTest, ThrownPiecesComeBackOnceBehindTheCamera) {
    struct Case {
        float cameraZ;
        bool backInPool;
    };
    for (const Case c : {Case{-1.0f, true}, Case{-40.0f, false}}) {
        SCOPED_TRACE(c.cameraZ);
        eng::SceneObject* camera = eng::SceneObject::Create("Camera");
        camera->AddComponent<eng::Camera>();
        // Thrown straight back, the piece ends around z = -5: well behind a camera at -1, but
        // still in front of one at -40.
        camera->GetTransform().SetPosition(eng::Vec3(0.0f, 3.0f, c.cameraZ));
        CharacterSpline& legs = Make();
        for (int i = 0; i < 3; ++i)
            legs.AddSegment();
        testkit::RunFrames(engine, 30);
        const auto thrown = legs.Thighs()[2];
        const eng::Vec3 thrownAt = thrown->GetTransform().Position();
        legs.RemoveSegments(1);
        // Straight back (the throw's direction is drawn): after half a
        // second at 10 units/s it lies more than 2 units behind a camera 1 unit back.
        thrown->Object().GetComponent<eng::RigidBody>()->SetVelocity(eng::Vec3(0.0f, 0.0f, -10.0f));
        testkit::RunFrames(engine, 30);
        const bool inPool =
            !thrown->Object().ActiveSelf() && !thrown->GetTransform().IsChildOf(level->GetTransform());
        EXPECT_EQ(inPool, c.backInPool);
        if (c.backInPool) {
            legs.AddSegment();
            EXPECT_EQ(legs.Thighs()[2], thrown); // the same piece, on the leg again
            EXPECT_TRUE(thrown->Object().ActiveInHierarchy());
        } else {
            EXPECT_GT(glm::distance(thrown->GetTransform().Position(), thrownAt), 2.0f);
            EXPECT_TRUE(thrown->Object().GetComponent<eng::RigidBody>()->IsSimulated());
        }
        eng::Engine::Destroy(&chain->Object());
        eng::Engine::Destroy(camera);
        // One frame lets the destroyed character and camera go before the next pass makes its own.
        testkit::RunFrames(engine, 1);
    }
}

// A thrown piece that has come to rest on the ground stays where it lies,
// shown, with its rigid body off, long before the physics would put it to
// sleep (two seconds of stillness).
TEST_F(CharacterSplineTest, AThrownPieceAtRestLiesStillWithItsBodyOff) {
    eng::SceneObject* ground = eng::SceneObject::Create("Ground");
    ground->GetTransform().SetPosition(eng::Vec3(0.0f, -0.5f, 0.0f));
    // One unit thick and centred at -0.5, so its top is at height 0.
    ground->AddComponent<eng::BoxCollider>()->size = eng::Vec3(100.0f, 1.0f, 100.0f);
    CharacterSpline& legs = Make();
    for (int i = 0; i < 3; ++i)
        legs.AddSegment();
    testkit::RunFrames(engine, 30);
    const auto thrown = legs.Thighs()[2];
    legs.RemoveSegments(1);
    // Dropped lying flat, so that it settles at once.
    thrown->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), eng::Vec3(0, 0, 1)));
    auto* body = thrown->Object().GetComponent<eng::RigidBody>();
    // Replaces the velocity of the throw, which would otherwise carry the piece off at 10 units/s.
    body->SetVelocity(eng::Vec3(0.0f));
    body->SetAngularVelocity(eng::Vec3(0.0f));
    testkit::RunFrames(engine, 90); // 1.5 s: fallen about a unit and lain still
    EXPECT_FALSE(body->Enabled());
    // A sleeping body would lie still as well; disabled and not asleep together show that it was
    // switched off without waiting for the physics.
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_TRUE(thrown->Object().ActiveInHierarchy());
    const eng::Vec3 lies = thrown->GetTransform().Position();
    EXPECT_NEAR(lies.y, 0.05f, 0.02f); // on the ground, half its thickness up
    testkit::RunFrames(engine, 60);
    EXPECT_EQ(thrown->GetTransform().Position(), lies);
}

TEST_F(CharacterSplineTest, RemovingMoreThanThereAreIsClampedAndReported) {
    CharacterSpline& legs = Make();
    legs.AddSegment();
    legs.AddSegment();
    {
        eng::LogCapture log;
        // A negative count is refused outright: nothing is removed and the error is logged.
        legs.RemoveSegments(-1);
        EXPECT_EQ(legs.SegmentCount(), 2);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot remove -1 segments of 2"));
    }
    eng::LogCapture log;
    // Too large a count is cut to what there is, so the one thigh and one calf of each leg are
    // still thrown.
    legs.RemoveSegments(7);
    EXPECT_EQ(legs.SegmentCount(), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot remove 7 segments of 2; removing 2"));
    EXPECT_EQ(legs.FirstThight(), nullptr);
    EXPECT_EQ(ChildrenNamed("Thigh"), 2);
    EXPECT_EQ(ChildrenNamed("Calf"), 2);
}

TEST_F(CharacterSplineTest, DeadWithNoSegmentsStillThrowsKneesFeetAndBodyParts) {
    // Thrown pieces hang under the level and no longer inherit the character's scale, so it has to
    // be worked into theirs: a knee model of 0.3 gives 0.3 * 2 = 0.6.
    CharacterSpline& legs = Make(Json::object(), eng::Vec3(2.0f));
    legs.Dead();

    EXPECT_EQ(services.sound->Count(Game::Sound::Se::bone_broken), 1);
    EXPECT_FALSE(legs.Object().GetComponent<eng::Animator>()->Enabled());
    EXPECT_FALSE(legs.bodyModel->ActiveSelf());
    ASSERT_EQ(ChildrenNamed("Knee"), 2);
    ASSERT_EQ(ChildrenNamed("Foot"), 2);
    for (const eng::Transform* child : level->GetTransform().Children()) {
        const std::string& name = child->Object().Name();
        if (name != "Knee" && name != "Foot") continue;
        // The local scale of the model it stands for, times the character's y scale.
        const eng::Vec3 expected = name == "Knee" ? eng::Vec3(0.6f) : eng::Vec3(0.4f, 0.2f, 0.8f);
        EXPECT_NEAR(glm::length(child->LocalScale() - expected), 0.0f, 1e-5f) << name;
        auto* body = child->Object().GetComponent<eng::RigidBody>();
        EXPECT_FALSE(body->isKinematic);
        EXPECT_NEAR(glm::length(body->Velocity()), 10.0f, 1e-4f);
    }
    for (const char* part : {"Head", "Chest"}) {
        // Found by its plain name, not by a path through Character/Parts, so the part has to have
        // moved out to the level.
        eng::Transform* thrown = level->GetTransform().Find(part);
        ASSERT_NE(thrown, nullptr) << part;
        EXPECT_TRUE(thrown->Object().ActiveSelf());
        EXPECT_NEAR(glm::length(thrown->Object().GetComponent<eng::RigidBody>()->Velocity()), 10.0f, 1e-4f);
    }
}

TEST_F(CharacterSplineTest, DeadThrowsEveryPieceAndKeepsRunningOnTheEmptyChain) {
    CharacterSpline& legs = Make();
    for (int i = 0; i < 3; ++i)
        legs.AddSegment();
    legs.Dead();
    EXPECT_EQ(legs.SegmentCount(), 0);
    // Three segments are two thighs and one calf per leg, which makes four and two pieces over
    // both legs.
    EXPECT_EQ(ChildrenNamed("Thigh"), 4);
    EXPECT_EQ(ChildrenNamed("Calf"), 2);
    // Starts after Dead, so it watches just the frames that run on the empty chain.
    eng::LogCapture log;
    testkit::RunFrames(engine, 3);
    EXPECT_EQ(legs.FirstThight(), nullptr);
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 0);
}

TEST_F(CharacterSplineTest, AThrowDrawnAsZeroGivesNoVelocity) {
    // x = y = 0 (middle of [-1, 1]) and z = 0 (top of [-1, 0]): a zero vector to normalise.
    testkit::ScriptedDraws draws({0.5f, 0.5f, 1.0f});
    CharacterSpline& legs = Make();
    legs.AddSegment();
    legs.RemoveSegments(1);
    for (const eng::Transform* child : level->GetTransform().Children()) {
        if (child->Object().Name() != "Thigh") continue;
        const eng::Vec3 v = child->Object().GetComponent<eng::RigidBody>()->Velocity();
        // Dividing by a length of zero would give NaN, which compares unequal to everything, so
        // this check would fail on it.
        EXPECT_EQ(v, eng::Vec3(0.0f));
    }
}

TEST_F(CharacterSplineTest, LengthsAndScalesThatCannotBeDividedByAreReported) {
    struct Case {
        const char* what;
        // Runs after the character template is stored, so a case may replace that template as well
        // as the thigh's.
        std::function<void()> prepare;
        Json changes;
        const char* error;
    };
    // The hip scale in the last case belongs to a chain without segments: 1 + 2 * 0.625 * (0 - 1)
    // = -0.25. With three segments there are two thighs and it is 1 + 2 * 0.625 = 2.25.
    const Case cases[] = {
        {"a leg spline of length 0",
         [] {
             // Shrinks just the left spline to a point; the right one keeps its length, and one
             // such leg is enough for the error.
             Json c = Character();
             for (Json& child : c["children"])
                 if (child["name"] == "SplineL")
                     child["components"][0]["points"] = Json::parse("[[0, 0, 0], [0, 0, 0]]");
             testkit::PutTemplate("Test/Character", c);
         },
         Json::object(), "the leg spline length is 0"},
        {"a thigh piece of height 0", [] { testkit::PutTemplate("Test/Thigh", Piece("Thigh", 0.0f)); },
         Json::object(), "thighLength is 0"},
        {"a hip scale below 0", [] {}, Json::parse(R"({"hipScaleModifier": 2.0})"), "the hip scale is -0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One case stores a thigh of height 0; without this line the passes after it would start
        // with that piece.
        testkit::PutTemplate("Test/Thigh", Piece("Thigh", 0.8f));
        // Has to start before Instantiate, since the negative hip scale arises while there are no
        // segments yet.
        eng::LogCapture log;
        testkit::PutTemplate("Test/Character", Character(c.changes));
        c.prepare();
        eng::SceneObject* character = eng::Instantiate("Test/Character", &level->GetTransform());
        chain = character->GetComponent<CharacterSpline>();
        // Three segments put entries in both lists, so the checks for finite values below have
        // something to look at.
        for (int i = 0; i < 3; ++i)
            chain->AddSegment();
        testkit::RunFrames(engine, 2);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.error));
        // The problem is reported once, not again for each added segment or frame.
        EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1);
        for (float t : Ts(chain->Thighs()))
            EXPECT_TRUE(std::isfinite(t));
        for (float t : Ts(chain->Calves()))
            EXPECT_TRUE(std::isfinite(t));
        EXPECT_TRUE(std::isfinite(KneeScale()));
        eng::Engine::DestroyImmediate(character);
    }
}

} // namespace
