// The spawn effect of a leg piece (the real thigh template): scale-in,
// glow up and down through the renderer's "_Override", particle effects.

#include "GameTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderProperty.h"
#include "game/level/LiveComponent.h"
#include "game/level/Segment.h"

#include <gtest/gtest.h>

namespace {

using Game::Segment;

class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets"); }
    Segment& Make(const std::string& path = "Prefabs/Thigh") {
        return *eng::Instantiate(path, nullptr)->GetComponent<Segment>();
    }
    // The fallback of -1 lies outside the glow's range of 0 to 1, so a property that was never set
    // cannot pass for a glow of zero.
    static float Override(const Segment& s) {
        return s.Renderer()->Properties().GetFloat(eng::ShaderProperty::ToId("_Override"), -1.0f);
    }
    // The component may be gone or its object switched off, so both are checked before the
    // particle system's own state counts.
    static bool Playing(const Segment& s, std::size_t i) {
        eng::ParticleSystem* fx = Game::LiveComponent(s.effects[i]);
        return fx && fx->Object().ActiveSelf() && fx->IsPlaying();
    }

    testkit::Services services;
    eng::Engine engine;
};

TEST_F(SegmentTest, GrowsInGlowsUpAndDownAndPlaysItsEffects) {
    Segment& piece = Make();
    // Read before the effect starts, because PlaySpawnEffect sets the scale to zero at once and
    // the full size could no longer be taken from the piece.
    const eng::Vec3 full = piece.GetTransform().LocalScale();
    const std::shared_ptr<eng::Material> material = piece.Renderer()->material;
    const eng::Color glowColour = material->glowColor;
    piece.PlaySpawnEffect();
    EXPECT_EQ(piece.GetTransform().LocalScale(), eng::Vec3(0.0f));

    float widest = 0.0f;
    float brightest = 0.0f;
    int firstPlayingFrame = -1;
    int secondPlayingFrame = -1;
    // 40 frames of 1/60 s are about 0.67 s, long enough for the scale to settle and the glow to
    // rise and fall.
    for (int frame = 1; frame <= 40; ++frame) {
        engine.RunFrame(1.0 / 60.0);
        widest = std::max(widest, piece.GetTransform().LocalScale().x / full.x);
        brightest = std::max(brightest, piece.GlowValue());
        // Compared exactly on each frame: the renderer must hold the very value the piece reports,
        // not one from a frame earlier.
        EXPECT_EQ(Override(piece), piece.GlowValue()) << frame;
        if (firstPlayingFrame < 0 && Playing(piece, 0)) firstPlayingFrame = frame;
        if (secondPlayingFrame < 0 && Playing(piece, 1)) secondPlayingFrame = frame;
        if (frame == 15) {
            EXPECT_NEAR(piece.GlowValue(), 1.0f, 1e-5f); // 0.25 s
        }
        // Frame 15 is 15/60 = 0.25 s, where the glow peaks. Nothing may play up to and including
        // that frame, which pins the start to frame 16 from both sides.
        if (frame <= 15) {
            EXPECT_FALSE(Playing(piece, 0)) << frame;
        }
    }
    // The effects start the frame after the glow is full; both play.
    EXPECT_EQ(firstPlayingFrame, 16);
    EXPECT_EQ(secondPlayingFrame, 16);
    EXPECT_NEAR(brightest, 1.0f, 1e-5f);
    EXPECT_EQ(piece.GlowValue(), 0.0f);
    EXPECT_EQ(Override(piece), 0.0f);
    // Out-back: a little past full size, then settled on it.
    EXPECT_GT(widest, 1.02f);
    // Exact equality, so the overshoot must end on the original scale itself; a small remainder
    // would leave the piece slightly off size.
    EXPECT_EQ(piece.GetTransform().LocalScale(), full);
    // The shared material is never touched.
    EXPECT_EQ(piece.Renderer()->material, material);
    // The pointer check catches a renderer given its own copy, the colour check a change that
    // would show on other pieces using the same material.
    EXPECT_EQ(material->glowColor, glowColour);
    // The effects' objects go off again once their particles are gone.
    testkit::RunFrames(engine, 60);
    for (const eng::Ref<eng::ParticleSystem>& effect : piece.effects) {
        eng::ParticleSystem* fx = Game::LiveComponent(effect);
        ASSERT_NE(fx, nullptr);
        EXPECT_FALSE(fx->Object().ActiveSelf());
        EXPECT_FALSE(fx->IsAlive());
    }
}

TEST_F(SegmentTest, WithOneEffectItPlaysThatOneReportsOnceAndStillFadesBack) {
    // The root is copied into a local value, so cutting the effects down to one leaves the loaded
    // thigh template as it was for other tests.
    eng::Json thigh = eng::Resources::Load<eng::Template>("Prefabs/Thigh")->root;
    for (eng::Json& c : thigh["components"])
        if (c["type"] == "Game::Segment") c["effects"] = eng::Json::array({"Sparks"});
    testkit::PutTemplate("Test/OneEffect", thigh);
    Segment& first = Make("Test/OneEffect");
    Segment& second = Make("Test/OneEffect");
    // Capturing starts after both pieces are made, so the count below covers only what playing the
    // effect reports.
    eng::LogCapture capture;
    first.PlaySpawnEffect();
    second.PlaySpawnEffect();
    // Frame 16 is the first on which effects play; the 24 frames further down bring the total to
    // 40, when the glow is back at zero.
    testkit::RunFrames(engine, 16);
    EXPECT_TRUE(Playing(first, 0));
    EXPECT_TRUE(Playing(second, 0));
    testkit::RunFrames(engine, 24);
    EXPECT_EQ(first.GlowValue(), 0.0f);
    EXPECT_EQ(second.GlowValue(), 0.0f);
    // Two pieces played with the same shortage, yet a single error is expected: the report is not
    // repeated for each piece.
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "has 1 spawn effects, 2 expected"));
}

} // namespace
