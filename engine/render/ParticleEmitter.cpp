/*
 * Simulates one particle effect on the CPU as a flat list of live particles. Settings are clamped
 * and sorted on their way in, which also empties the list; Play rewinds the clock, and Update ages
 * and moves what lives before it emits, so a new particle stays at its spawn point until the next
 * update. Bursts and the steady rate both end in Emit, which stops at the particle limit. Each
 * emitter has its own random state, seeded from a sequence shared by the emitters in this file's
 * globals, which a SeedOverride shadows while it lives.
 */
#include "engine/render/ParticleEmitter.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kGravity = 9.81f;
std::uint32_t g_nextSeed = 0x12345u;
// Set while a SeedOverride lives.
bool g_overridden = false;
std::uint32_t g_overrideSeed = 0;
} // namespace

// Under an override the shared sequence does not advance, so emitters built afterwards get the
// seeds they would have had without it. The step relies on unsigned arithmetic wrapping at 32
// bits.
std::uint32_t ParticleEmitter::TakeSeed() {
    if (g_overridden) return g_overrideSeed;
    const std::uint32_t seed = g_nextSeed;
    g_nextSeed = g_nextSeed * 1664525u + 1013904223u;
    return seed;
}

// Keeps the override that was in force, so that overrides nest: when the inner one ends, the outer
// seed applies again. They must end in the reverse order of their construction, as scoped objects
// do.
ParticleEmitter::SeedOverride::SeedOverride(std::uint32_t seed)
    : m_wasOverridden(g_overridden), m_previousSeed(g_overrideSeed) {
    g_overridden = true;
    g_overrideSeed = seed;
}

ParticleEmitter::SeedOverride::~SeedOverride() {
    g_overridden = m_wasOverridden;
    g_overrideSeed = m_previousSeed;
}

ParticleEmitter::ParticleEmitter() {
    // Owners configure the emitter from their loaded settings before it
    // plays: the default size is only reserved if it plays unconfigured.
    Seed(TakeSeed());
    ApplySettings(ParticleSettings{});
}

ParticleEmitter::ParticleEmitter(const ParticleSettings& settings) {
    Seed(TakeSeed());
    Configure(settings);
}

void ParticleEmitter::Configure(const ParticleSettings& settings) {
    ApplySettings(settings);
    m_particles.reserve(static_cast<std::size_t>(m_settings.maxParticles));
}

void ParticleEmitter::ApplySettings(const ParticleSettings& settings) {
    m_settings = settings;
    // A negative limit would become a huge size when cast for reserve and for the capacity check
    // in Emit.
    m_settings.maxParticles = std::clamp(m_settings.maxParticles, 0, 100000);
    // The lower bound keeps age / lifetime in SizeOf and ColorOf from dividing by zero. The
    // maximum is raised afterwards against the corrected minimum: 0.6 and 0.2 become 0.6 and 0.6.
    m_settings.lifetimeMin = std::max(m_settings.lifetimeMin, 0.001f);
    m_settings.lifetimeMax = std::max(m_settings.lifetimeMax, m_settings.lifetimeMin);
    // Update takes the time modulo the duration when looping, and fmod by zero gives NaN.
    m_settings.duration = std::max(m_settings.duration, 0.001f);
    m_particles.clear();
    // Time starts at 0 on Play, so a burst with a negative time would never fall into a window.
    for (ParticleBurst& burst : m_settings.bursts)
        burst.time = std::max(burst.time, 0.0f);
    // When several bursts fall into one update, the earlier ones get the remaining room first.
    std::sort(m_settings.bursts.begin(), m_settings.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleEmitter::Play() {
    // Does nothing after Configure; it gives an emitter built with the default settings its pool.
    // The random state is not reset, so playing again draws different particles unless Seed is
    // called.
    m_particles.reserve(static_cast<std::size_t>(m_settings.maxParticles));
    m_playing = true;
    m_time = 0.0f;
    m_rateCarry = 0.0f;
}

void ParticleEmitter::Stop(bool clear) {
    m_playing = false;
    if (clear) m_particles.clear();
}

void ParticleEmitter::Seed(std::uint32_t seed) {
    // Zero is a fixed point of xorshift: every later draw would be zero too.
    m_random = seed != 0 ? seed : 0x9E3779B9u;
}

float ParticleEmitter::Random01() {
    // xorshift32: small, fast and repeatable per emitter.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The upper 24 bits fit a float exactly, and dividing by the largest 24-bit value makes both 0
    // and 1 possible results.
    return static_cast<float>(m_random >> 8) * (1.0f / 16777215.0f);
}

float ParticleEmitter::RandomRange(float a, float b) {
    return a + (b - a) * Random01();
}

void ParticleEmitter::Emit(int count, const glm::vec3& position, const glm::quat& rotation) {
    const auto capacity = static_cast<std::size_t>(m_settings.maxParticles);
    // Once the pool is full the rest of the request is dropped, not held back for later. The
    // number and order of the random draws below decide what a given seed looks like, so
    // reordering them changes repeatable effects.
    for (int i = 0; i < count && m_particles.size() < capacity; ++i) {
        glm::vec3 dir{0.0f, 1.0f, 0.0f};
        if (m_settings.shape == ParticleEmitShape::Cone) {
            const float maxAngle = glm::radians(std::clamp(m_settings.coneAngleDegrees, 0.0f, 180.0f));
            const float cosMax = std::cos(maxAngle);
            // An even draw of the height, not of the angle, spreads directions evenly over the
            // sphere's surface; even angles would crowd the axis. At 25 degrees the height runs
            // from about 0.906 to 1. The other shapes use the same method over 0 to 1 or -1 to 1.
            const float y = RandomRange(cosMax, 1.0f);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const float a = RandomRange(0.0f, glm::two_pi<float>());
            dir = {r * std::cos(a), y, r * std::sin(a)};
        } else {
            const float y =
                m_settings.shape == ParticleEmitShape::Hemisphere ? Random01() : RandomRange(-1.0f, 1.0f);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const float a = RandomRange(0.0f, glm::two_pi<float>());
            dir = {r * std::cos(a), y, r * std::sin(a)};
        }
        dir = rotation * dir;
        Particle p;
        // Position and velocity share one direction, so particles fly straight away from the
        // emitter's centre.
        p.position = position + dir * (m_settings.shapeRadius * Random01());
        p.velocity = dir * RandomRange(m_settings.speedMin, m_settings.speedMax);
        p.lifetime = RandomRange(m_settings.lifetimeMin, m_settings.lifetimeMax);
        p.startSize = RandomRange(m_settings.sizeMin, m_settings.sizeMax);
        if (m_settings.randomRotation) {
            p.rotation = RandomRange(0.0f, glm::two_pi<float>());
            p.spin = RandomRange(-6.0f, 6.0f);
        }
        m_particles.push_back(p);
    }
}

void ParticleEmitter::Update(float dt, const glm::vec3& position, const glm::quat& rotation) {
    if (!(dt > 0.0f)) dt = 0.0f; // also NaN
    // Age and move the living particles; drop the dead by swapping in the
    // last one (order does not matter for drawing).
    const glm::vec3 gravity{0.0f, -kGravity * m_settings.gravityScale, 0.0f};
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle swapped in has not been aged yet. If the
            // dead one is itself the last, it is assigned to itself and then popped.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        // Velocity changes first and the position uses the new value, so the order of these lines
        // affects the path.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!m_playing) return;

    // Emission over the window [start, end) of this update; a looping
    // effect that wraps also fires the bursts of the new cycle's start.
    const float duration = m_settings.duration;
    const float start = m_time;
    const float end = m_time + dt;
    // The end is exclusive, so a burst exactly on it waits for the next update and does not fire
    // twice.
    EmitBursts(start, end, position, rotation);
    if (m_settings.rateOverTime > 0.0f) {
        const float activeEnd = m_settings.looping ? end : std::min(end, duration);
        if (activeEnd > start) {
            // The fraction is carried over so that low rates still add up: at 10 per second and
            // steps of 0.25 s, 2.5 emits 2 and keeps 0.5, and the next step reaches 3.0 and emits
            // 3.
            m_rateCarry += (activeEnd - start) * m_settings.rateOverTime;
            const float whole = std::floor(m_rateCarry);
            m_rateCarry -= whole;
            // Capped before the cast, since a float beyond the range of int has no defined
            // conversion. No pool is larger than this cap.
            Emit(static_cast<int>(std::min(whole, 100000.0f)), position, rotation);
        }
    }
    m_time = end;
    if (m_time >= duration) {
        if (m_settings.looping) {
            // With a duration of 1, a step of 0.2 from 0.9 ends at 1.1; the time becomes 0.1 and
            // the bursts in [0, 0.1) fire as well.
            m_time = std::fmod(m_time, duration);
            EmitBursts(0.0f, m_time, position, rotation);
        } else {
            m_playing = false;
        }
    }
}

void ParticleEmitter::EmitBursts(float start, float end, const glm::vec3& position,
                                 const glm::quat& rotation) {
    for (const ParticleBurst& burst : m_settings.bursts) {
        if (burst.time >= start && burst.time < end) Emit(std::max(burst.count, 0), position, rotation);
    }
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With a start size of 0.3 and an end scale of 0, a particle halfway through its life measures
    // 0.15.
    return p.startSize * glm::mix(1.0f, m_settings.endSizeScale, t);
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(m_settings.startColor, m_settings.endColor, t);
}

} // namespace eng
