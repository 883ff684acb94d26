// The UI particle effect: one Play starts the effects below it too, each
// particle is an image that shows while it flies and hides when it dies,
// and a particle keeps one colour of the palette for its whole flight.

#include "game/ui/UiParticles.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Builds a short effect that fires its whole burst at time 0. The burst must stay within the limit
// of 32 particles for the counts to match; the tests use 5, 12 and 20.
Game::UiParticles* MakeEffect(const char* name, eng::Transform* parent, int burst) {
    eng::SceneObject* object = eng::SceneObject::Create(name, parent);
    auto* effect = object->AddComponent<Game::UiParticles>();
    eng::ParticleSettings settings;
    settings.bursts = {eng::ParticleBurst{0.0f, burst}};
    settings.lifetimeMin = 0.2f;
    settings.lifetimeMax = 0.4f;
    settings.maxParticles = 32;
    settings.duration = 0.1f;
    // White from start to end, so these settings bring no colour change of their own into a
    // flight.
    settings.startColor = settings.endColor = glm::vec4(1.0f);
    effect->SetSettings(settings);
    effect->palette = {eng::Color(1, 0, 0), eng::Color(0, 1, 0), eng::Color(0, 0, 1)};
    return effect;
}

// Looks at direct children only. Another effect placed below, as Child is under Root, is not
// counted as a particle because it has no UiImage of its own.
int ShownImages(const eng::SceneObject& effect) {
    int shown = 0;
    for (const eng::Transform* child : effect.GetTransform().Children())
        if (child->Object().ActiveSelf() && child->Object().GetComponent<eng::UiImage>() != nullptr) ++shown;
    return shown;
}

TEST(UiParticles, PlayStartsTheEffectsBelowAndTheImagesHideWhenTheParticlesDie) {
    eng::Engine engine;
    Game::UiParticles* root = MakeEffect("Root", nullptr, 5);
    Game::UiParticles* child = MakeEffect("Child", &root->GetTransform(), 12);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(ShownImages(root->Object()), 0) << "nothing before Play";

    root->Play();
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(root->VisibleCount(), 5);
    EXPECT_EQ(child->VisibleCount(), 12);
    EXPECT_EQ(ShownImages(child->Object()), 12);

    // 30 frames are 0.5 s, longer than the longest lifetime of 0.4 s, so the particles of both
    // effects are dead.
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(root->IsRunning());
    EXPECT_FALSE(child->IsRunning());
    EXPECT_EQ(ShownImages(root->Object()), 0);
    EXPECT_EQ(ShownImages(child->Object()), 0);
}

TEST(UiParticles, EachParticleKeepsOnePaletteColour) {
    eng::Engine engine;
    Game::UiParticles* effect = MakeEffect("Confetti", nullptr, 20);
    effect->Play();
    engine.RunFrame(1.0 / 60.0);
    // Particles are found again by their random lifetime, which never changes.
    std::map<float, eng::Color> colourByLifetime;
    // The last look comes 10 frames after Play, about 0.17 s, which is less than the shortest
    // lifetime of 0.2 s, so no particle dies while it is being followed.
    for (int frame = 0; frame < 10; ++frame) {
        const auto& particles = effect->Emitter().Particles();
        std::size_t slot = 0;
        // Pairs images with particles by position, the first child with the first particle. Each
        // child visited must carry a UiImage, so an effect nested here would break the loop.
        for (const eng::Transform* child : effect->GetTransform().Children()) {
            if (slot >= particles.size()) break;
            const eng::Color colour = child->Object().GetComponent<eng::UiImage>()->color;
            const float lifetime = particles[slot++].lifetime;
            // emplace keeps the colour of the first look, and later looks compare with it. Two
            // particles of equal lifetime would share an entry, so the check relies on the
            // lifetimes differing.
            auto [it, added] = colourByLifetime.emplace(lifetime, colour);
            if (!added) {
                EXPECT_EQ(it->second, colour) << "frame " << frame;
            }
        }
        engine.RunFrame(1.0 / 60.0);
    }
    // More than one colour of the palette is used.
    int distinct = 0;
    for (const eng::Color c : {eng::Color(1, 0, 0), eng::Color(0, 1, 0), eng::Color(0, 0, 1)}) {
        for (const auto& [lifetime, colour] : colourByLifetime) {
            if (colour == c) {
                ++distinct;
                // Stops at the first match, so a palette colour counts once however many particles
                // wear it.
                break;
            }
        }
    }
    EXPECT_GE(distinct, 2);
}

} // namespace
