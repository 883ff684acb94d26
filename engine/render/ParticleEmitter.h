#pragma once
// A particle effect simulated on the CPU: bursts at set times and a
// steady rate, random lifetime, speed and size, size and colour over life,
// gravity, and play / stop. Particles live in world space. The pool is
// sized once by Configure, so emitting and updating never allocate.

#include "engine/core/Fields.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct ParticleBurst {
    float time = 0.0f; // seconds after Play
    int count = 10;

    static void DeclareFields(FieldList<ParticleBurst>& f) {
        f.Add("time", &ParticleBurst::time);
        f.Add("count", &ParticleBurst::count);
    }
};

enum class ParticleEmitShape {
    Sphere,     // any direction
    Hemisphere, // the emitter's local +y half
    Cone,       // around the emitter's local +y, within coneAngleDegrees
};

enum class ParticleLook {
    Dot,    // soft round dot
    Square, // confetti
};

struct ParticleSettings {
    float duration = 1.0f;
    bool looping = false;
    float lifetimeMin = 0.6f;
    float lifetimeMax = 1.0f;
    float speedMin = 2.0f;
    float speedMax = 5.0f;
    float sizeMin = 0.2f;
    float sizeMax = 0.35f;
    // Size at the end of life as a multiple of the start size (linear).
    float endSizeScale = 0.0f;
    glm::vec4 startColor{1.0f, 0.85f, 0.2f, 1.0f};
    glm::vec4 endColor{1.0f, 0.4f, 0.1f, 0.0f};
    // Multiplies 9.81 units/s^2 downwards.
    float gravityScale = 1.0f;
    // Particles per second while playing and within the duration.
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    ParticleEmitShape shape = ParticleEmitShape::Sphere;
    float shapeRadius = 0.1f;
    float coneAngleDegrees = 25.0f;
    ParticleLook look = ParticleLook::Dot;
    bool randomRotation = true;
    int maxParticles = 256;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 0.2f;
    float rotation = 0.0f;
    float spin = 0.0f;
};

class ParticleEmitter {
public:
    ParticleEmitter();
    explicit ParticleEmitter(const ParticleSettings& settings);

    // Replaces the settings, clears all particles and reserves room for
    // maxParticles of them.
    void Configure(const ParticleSettings& settings);
    [[nodiscard]] const ParticleSettings& Settings() const { return m_settings; }

    // Starts emitting from time 0 (bursts fire again). Particles already
    // alive keep flying.
    void Play();
    // Stops emitting; with `clear` the living particles vanish as well.
    void Stop(bool clear = false);
    [[nodiscard]] bool IsPlaying() const { return m_playing; }
    // Playing, or particles still alive.
    [[nodiscard]] bool IsAlive() const { return m_playing || !m_particles.empty(); }

    // Advances by `dt` seconds with the emitter at `position` / `rotation`.
    void Update(float dt, const glm::vec3& position, const glm::quat& rotation);

    [[nodiscard]] const std::vector<Particle>& Particles() const { return m_particles; }
    [[nodiscard]] float Time() const { return m_time; }
    // Size and colour of a particle at its current age.
    [[nodiscard]] float SizeOf(const Particle& p) const;
    [[nodiscard]] glm::vec4 ColorOf(const Particle& p) const;

    // Makes the random draws repeatable (tests, reference images).
    void Seed(std::uint32_t seed);

    // Each emitter built takes the next seed of one shared sequence. This
    // takes it now, for an owner that builds its emitter later (under a
    // SeedOverride) and wants the particles it would have had if built now.
    [[nodiscard]] static std::uint32_t TakeSeed();
    // While one lives, emitters built (and TakeSeed) take `seed`, and the
    // sequence stays where it was.
    class SeedOverride {
    public:
        explicit SeedOverride(std::uint32_t seed);
        ~SeedOverride();
        SeedOverride(const SeedOverride&) = delete;
        SeedOverride& operator=(const SeedOverride&) = delete;

    private:
        bool m_wasOverridden;
        std::uint32_t m_previousSeed;
    };

private:
    // Settings made safe (clamped, bursts in time order); particles cleared.
    void ApplySettings(const ParticleSettings& settings);
    void EmitBursts(float start, float end, const glm::vec3& position, const glm::quat& rotation);
    void Emit(int count, const glm::vec3& position, const glm::quat& rotation);
    float Random01();
    float RandomRange(float a, float b);

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    float m_time = 0.0f;
    float m_rateCarry = 0.0f;
    bool m_playing = false;
    std::uint32_t m_random = 0x9E3779B9u;
};

} // namespace eng
