#pragma once
// A particle effect drawn on a UI canvas (confetti, sparkles). The engine's
// particle systems draw through the 3D camera, under the UI; this effect
// runs the same emitter in the canvas units of its own object and shows
// each particle as a UI image, so it sits among the screens' elements in
// their drawing order. Particles are placed relative to the object's
// pivot; gravity pulls along the canvas's -y, so the object itself should
// not be turned (emitAngle turns the emission instead).
//
// Play() plays this effect and every UiParticles below it, as a burst of
// confetti with a few sparkles is one effect to the screen that plays it.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEmitter.h"

#include <memory>
#include <vector>

namespace eng {
class RectTransform;
class Sprite;
class UiImage;
} // namespace eng

namespace Game {

class UiParticles : public eng::Component {
public:
    // Plays this effect and those below it from their start.
    void Play();
    // Stops emitting here and below; with `clear` the living particles vanish too.
    void Stop(bool clear = false);
    // This effect is emitting or has particles in flight.
    // (Not named IsAlive: that is the component's own "not destroyed".)
    [[nodiscard]] bool IsRunning() const { return m_emitter.IsAlive(); }
    [[nodiscard]] const eng::ParticleEmitter& Emitter() const { return m_emitter; }
    // Changes the effect; applies at once (living particles are cleared).
    void SetSettings(const eng::ParticleSettings& newSettings);
    // Particle images currently shown.
    [[nodiscard]] int VisibleCount() const { return m_visible; }

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

    // The picture of one particle, tinted by its colour (plain squares without one).
    std::shared_ptr<eng::Sprite> sprite;
    // Each particle keeps one colour of this list for its life (white when empty);
    // it multiplies the colour over life of `settings`.
    std::vector<eng::Color> palette;
    // Width over height of a particle.
    float aspect = 1.0f;
    // Direction of emission in degrees, counter-clockwise from straight up.
    float emitAngle = 0.0f;
    // 0..1: how much a particle's width swings as it turns, as paper tumbling.
    float flutter = 0.0f;
    // Canvas units of side-to-side drift over a particle's flight.
    float sway = 0.0f;
    // Share of a particle's life at its end over which it fades out (0: none),
    // on top of the colour over life; confetti stays solid until then.
    float fadeOutTail = 0.0f;
    bool playOnEnable = false;
    // Non-zero: the same particles every run (tests, screenshots).
    int randomSeed = 0;
    // Speeds in canvas units per second, sizes in canvas units; gravity is
    // 9.81 canvas units/s² times gravityScale.
    eng::ParticleSettings settings;

    static void DeclareFields(eng::FieldList<UiParticles>& f);

private:
    struct Slot {
        eng::Ref<eng::RectTransform> rect;
        eng::Ref<eng::UiImage> image;
        bool shown = false;
    };

    void Configure();
    void EnsurePool();
    void PlaceParticles();
    [[nodiscard]] eng::Color ColourOf(const eng::Particle& particle) const;

    eng::ParticleEmitter m_emitter;
    std::vector<Slot> m_slots;
    int m_visible = 0;
    bool m_configured = false;
};

} // namespace Game
