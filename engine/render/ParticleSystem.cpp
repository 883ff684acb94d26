/*
 * Ties a particle emitter to the life of a scene object. The public settings are only a source:
 * they reach the emitter through SetSettings, which runs on creation or, failing that, on the
 * first enable. While enabled, the component is registered with the RenderSystem, which reads its
 * emitter for each drawn frame, and Update advances the simulation at the object's current world
 * pose.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void ParticleSystem::DeclareFields(FieldList<ParticleSystem>& f) {
    f.Add("playOnEnable", &ParticleSystem::playOnEnable);
    f.Add("randomSeed", &ParticleSystem::randomSeed);
    // Exposes a member of the nested settings as if it were a field of the component, with the
    // value type taken from the member pointer. The setter writes only to `settings`; a playing
    // emitter does not notice until SetSettings runs.
    auto add = [&f](const char* name, auto ParticleSettings::*member) {
        using M = std::remove_reference_t<decltype(std::declval<ParticleSettings&>().*member)>;
        f.template AddProperty<M>(
            name, [member](const ParticleSystem& p) { return p.settings.*member; },
            [member](ParticleSystem& p, const M& v) { p.settings.*member = v; });
    };
    add("duration", &ParticleSettings::duration);
    add("looping", &ParticleSettings::looping);
    add("lifetimeMin", &ParticleSettings::lifetimeMin);
    add("lifetimeMax", &ParticleSettings::lifetimeMax);
    add("speedMin", &ParticleSettings::speedMin);
    add("speedMax", &ParticleSettings::speedMax);
    add("sizeMin", &ParticleSettings::sizeMin);
    add("sizeMax", &ParticleSettings::sizeMax);
    add("endSizeScale", &ParticleSettings::endSizeScale);
    add("gravityScale", &ParticleSettings::gravityScale);
    add("rateOverTime", &ParticleSettings::rateOverTime);
    add("shapeRadius", &ParticleSettings::shapeRadius);
    add("coneAngle", &ParticleSettings::coneAngleDegrees);
    add("randomRotation", &ParticleSettings::randomRotation);
    add("maxParticles", &ParticleSettings::maxParticles);
    add("shape", &ParticleSettings::shape);
    add("look", &ParticleSettings::look);
    // The colours are stored as glm::vec4 but exposed as Color, so they need their own conversions
    // instead of the helper above.
    f.template AddProperty<Color>(
        "startColor",
        [](const ParticleSystem& p) {
            const auto& c = p.settings.startColor;
            return Color(c.r, c.g, c.b, c.a);
        },
        [](ParticleSystem& p, const Color& c) { p.settings.startColor = c.ToVec4(); });
    f.template AddProperty<Color>(
        "endColor",
        [](const ParticleSystem& p) {
            const auto& c = p.settings.endColor;
            return Color(c.r, c.g, c.b, c.a);
        },
        [](ParticleSystem& p, const Color& c) { p.settings.endColor = c.ToVec4(); });
    add("bursts", &ParticleSettings::bursts);
}

void ParticleSystem::OnCreate() {
    SetSettings(settings);
}

void ParticleSystem::SetSettings(const ParticleSettings& s) {
    // OnCreate passes `settings` itself, which makes this a harmless self-assignment. The emitter
    // clamps its own copy, so this one keeps the values as given.
    settings = s;
    m_emitter.Configure(settings);
    // Configure leaves the random state alone, so with a seed of 0 the emitter goes on from the
    // one it took when built. Any other value restarts the same draws on each call.
    if (randomSeed != 0) m_emitter.Seed(static_cast<std::uint32_t>(randomSeed));
    m_configured = true;
}

void ParticleSystem::OnEnable() {
    if (!m_configured) OnCreate();
    if (!m_registered) {
        // RenderSystem does not check for duplicates: adding twice would submit the particles
        // twice.
        Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
        m_registered = true;
    }
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    // Makes the call from OnDestroy harmless after a normal disable. The emitter is not stopped
    // here, so its particles and play state are still there on the next enable.
    if (!m_registered) return;
    if (Engine::Exists()) {
        // Looks the system up without creating it, so that shutting down does not bring a new one
        // to life.
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

void ParticleSystem::OnDestroy() {
    OnDisable();
}

void ParticleSystem::Play() {
    m_emitter.Play();
}

void ParticleSystem::Stop(bool clear) {
    m_emitter.Stop(clear);
}

void ParticleSystem::Update() {
    // An idle emitter has nothing to age or emit: skip reading the world
    // pose (most effects in a level wait for their moment).
    if (!m_emitter.IsPlaying() && m_emitter.Particles().empty()) return;
    const Transform& t = GetTransform();
    m_emitter.Update(Time::DeltaTime(), t.Position(), t.Rotation());
}

} // namespace eng
