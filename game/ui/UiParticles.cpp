/*
 * Steps a particle emitter around its own origin and copies the living particles into a pool of
 * child images. The settings are handed to the emitter only in Configure, so a field of `settings`
 * written later waits for the next Configure. Each Update advances the emitter first;
 * PlaceParticles then gives particle i to slot i, growing the pool if needed, and hides the slots
 * left over. Play and Stop walk the effects below this one as well, while Update serves its own
 * emitter alone.
 */
#include "game/ui/UiParticles.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Game {

void UiParticles::DeclareFields(eng::FieldList<UiParticles>& f) {
    f.Add("sprite", &UiParticles::sprite);
    f.Add("palette", &UiParticles::palette);
    f.Add("aspect", &UiParticles::aspect);
    f.Add("emitAngle", &UiParticles::emitAngle);
    f.Add("flutter", &UiParticles::flutter);
    f.Add("sway", &UiParticles::sway);
    f.Add("fadeOutTail", &UiParticles::fadeOutTail);
    f.Add("playOnEnable", &UiParticles::playOnEnable);
    f.Add("randomSeed", &UiParticles::randomSeed);
    // The particle settings sit in a nested struct, which a member pointer of UiParticles cannot
    // reach, so each is exposed as a getter and setter pair. The setter changes `settings` only;
    // the emitter learns of it in Configure.
    auto add = [&f](const char* name, auto eng::ParticleSettings::*member) {
        using M = std::remove_reference_t<decltype(std::declval<eng::ParticleSettings&>().*member)>;
        f.template AddProperty<M>(
            name, [member](const UiParticles& p) { return p.settings.*member; },
            [member](UiParticles& p, const M& v) { p.settings.*member = v; });
    };
    add("duration", &eng::ParticleSettings::duration);
    add("looping", &eng::ParticleSettings::looping);
    add("lifetimeMin", &eng::ParticleSettings::lifetimeMin);
    add("lifetimeMax", &eng::ParticleSettings::lifetimeMax);
    add("speedMin", &eng::ParticleSettings::speedMin);
    add("speedMax", &eng::ParticleSettings::speedMax);
    add("sizeMin", &eng::ParticleSettings::sizeMin);
    add("sizeMax", &eng::ParticleSettings::sizeMax);
    add("endSizeScale", &eng::ParticleSettings::endSizeScale);
    add("gravityScale", &eng::ParticleSettings::gravityScale);
    add("rateOverTime", &eng::ParticleSettings::rateOverTime);
    add("shapeRadius", &eng::ParticleSettings::shapeRadius);
    add("coneAngle", &eng::ParticleSettings::coneAngleDegrees);
    add("randomRotation", &eng::ParticleSettings::randomRotation);
    add("maxParticles", &eng::ParticleSettings::maxParticles);
    add("shape", &eng::ParticleSettings::shape);
    add("bursts", &eng::ParticleSettings::bursts);
    // Colours need their own helper because the settings hold a glm::vec4 while the field is
    // exposed as eng::Color; both directions convert.
    auto addColour = [&f](const char* name, glm::vec4 eng::ParticleSettings::*member) {
        f.template AddProperty<eng::Color>(
            name,
            [member](const UiParticles& p) {
                const glm::vec4& c = p.settings.*member;
                return eng::Color(c.r, c.g, c.b, c.a);
            },
            [member](UiParticles& p, const eng::Color& c) { p.settings.*member = c.ToVec4(); });
    };
    addColour("startColor", &eng::ParticleSettings::startColor);
    addColour("endColor", &eng::ParticleSettings::endColor);
}

void UiParticles::OnCreate() {
    // Particles are placed from this object's pivot, which needs a rectangle.
    if (Object().GetComponent<eng::RectTransform>() == nullptr) {
        auto* rect = Object().AddComponent<eng::RectTransform>();
        rect->sizeDelta = glm::vec2(0.0f);
    }
    Configure();
    // The particle images are made now, hidden, so that playing the effect
    // (at the climax of a screen) creates nothing.
    EnsurePool();
}

void UiParticles::OnEnable() {
    // Covers an enable that comes before OnCreate has run, so that Play starts from this object's
    // settings.
    if (!m_configured) Configure();
    if (playOnEnable) Play();
}

void UiParticles::SetSettings(const eng::ParticleSettings& newSettings) {
    settings = newSettings;
    Configure();
    // Placing straight after Configure brings the images in line with the emitter now, without
    // waiting for the next Update.
    PlaceParticles();
}

void UiParticles::Configure() {
    m_emitter.Configure(settings);
    // Zero leaves the emitter's own seeding alone. The cast wraps a negative seed, so -1 becomes
    // 4294967295 and is still repeatable.
    if (randomSeed != 0) m_emitter.Seed(static_cast<std::uint32_t>(randomSeed));
    m_configured = true;
}

void UiParticles::Play() {
    for (UiParticles* effect : Object().GetComponentsInChildren<UiParticles>(true)) {
        // An effect further down may not have been created yet, so each one is configured on
        // demand before it plays.
        if (!effect->m_configured) effect->Configure();
        effect->m_emitter.Play();
    }
}

void UiParticles::Stop(bool clear) {
    for (UiParticles* effect : Object().GetComponentsInChildren<UiParticles>(true)) {
        effect->m_emitter.Stop(clear);
        // Without `clear` the images stay, and Update moves them until their particles die.
        if (clear) effect->PlaceParticles();
    }
}

void UiParticles::Update() {
    // Both tests are needed: a dead emitter may still have images counted as shown, and one more
    // pass has to hide them.
    if (!m_emitter.IsAlive() && m_visible == 0) return;
    const eng::Quat turn = eng::EulerToQuat({0.0f, 0.0f, emitAngle});
    // The emitter runs at the origin because the images are anchored at the pivot; only the
    // emission angle is passed in.
    m_emitter.Update(eng::Time::DeltaTime(), glm::vec3(0.0f), turn);
    PlaceParticles();
}

void UiParticles::EnsurePool() {
    // A negative maximum becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned count. The pool grows but does not shrink.
    const std::size_t wanted = static_cast<std::size_t>(std::max(m_emitter.Settings().maxParticles, 0));
    if (m_slots.size() >= wanted) return;
    const eng::RectTransform* own = Object().GetComponent<eng::RectTransform>();
    // Anchored at this object's pivot, so a particle's anchored position is
    // its place relative to the pivot.
    const glm::vec2 anchor = own != nullptr ? own->pivot : glm::vec2(0.5f);
    m_slots.reserve(wanted);
    while (m_slots.size() < wanted) {
        eng::SceneObject* object = eng::SceneObject::Create("Particle", &GetTransform());
        auto* rect = object->AddComponent<eng::RectTransform>();
        rect->anchorMin = rect->anchorMax = anchor;
        auto* image = object->AddComponent<eng::UiImage>();
        image->sprite = sprite;
        // Created hidden to match `shown` = false in the new slot; PlaceParticles switches an
        // object only when the two states differ.
        object->SetActive(false);
        m_slots.push_back(Slot{eng::Ref<eng::RectTransform>(rect), eng::Ref<eng::UiImage>(image), false});
    }
}

eng::Color UiParticles::ColourOf(const eng::Particle& particle) const {
    const glm::vec4 overLife = m_emitter.ColorOf(particle);
    eng::Color base{1.0f, 1.0f, 1.0f, 1.0f};
    if (!palette.empty()) {
        // The particle's random lifetime and size never change, so a hash
        // of them gives it one colour for its whole flight.
        std::uint32_t h = std::bit_cast<std::uint32_t>(particle.lifetime) * 2654435761u;
        h ^= std::bit_cast<std::uint32_t>(particle.startSize) * 2246822519u;
        // Folds the high bits into the low ones, which decide the remainder when the palette is
        // small.
        h ^= h >> 15;
        base = palette[h % palette.size()];
    }
    float tail = 1.0f;
    if (fadeOutTail > 0.0f && particle.lifetime > 0.0f) {
        // With fadeOutTail 0.25, a particle at 90% of its life gets 0.1 / 0.25 = 0.4 of its alpha;
        // at 50% the result 2 is clamped to 1, so it is still solid.
        tail = std::clamp((1.0f - particle.age / particle.lifetime) / fadeOutTail, 0.0f, 1.0f);
    }
    return {base.r * overLife.r, base.g * overLife.g, base.b * overLife.b, base.a * overLife.a * tail};
}

// Slots have no tie to a particular particle: when the list shifts, a slot shows a different one.
// That works because position, size, rotation, scale, sprite and colour are all rewritten on each
// pass.
void UiParticles::PlaceParticles() {
    const std::vector<eng::Particle>& particles = m_emitter.Particles();
    if (!particles.empty()) EnsurePool();
    // The pool can be larger or smaller than the particle list; the smaller count bounds both
    // indexes.
    const std::size_t count = std::min(particles.size(), m_slots.size());
    const float tumble = std::clamp(flutter, 0.0f, 1.0f);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        eng::RectTransform* rect = slot.rect.Get();
        eng::UiImage* image = slot.image.Get();
        if (rect == nullptr || image == nullptr) continue;
        const bool show = i < count;
        // Switches the object only on a change, so a steady particle costs no activation calls.
        if (show != slot.shown) {
            rect->Object().SetActive(show);
            slot.shown = show;
        }
        if (!show) continue;
        const eng::Particle& p = particles[i];
        const float size = m_emitter.SizeOf(p);
        // A particle with no lifetime counts as being at its end, which avoids dividing by zero.
        const float age = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
        // Each particle drifts with its own phase (taken from its spin).
        const float drift = sway * std::sin(age * 6.2831853f * 1.5f + p.spin * 3.0f);
        rect->anchoredPosition = {p.position.x + drift, p.position.y};
        rect->sizeDelta = {size * aspect, size};
        eng::Transform& t = rect->GetTransform();
        t.SetLocalEulerAngles({0.0f, 0.0f, glm::degrees(p.rotation)});
        // Flutter 0 keeps the full width and 1 lets it swing between 0 and 1. At 0.5 with a cosine
        // of 0.2 the width is 0.5 + 0.5 * 0.2 = 0.6.
        const float width = (1.0f - tumble) + tumble * std::abs(std::cos(p.rotation * 1.7f + p.spin));
        t.SetLocalScale({width, 1.0f, 1.0f});
        // Written each pass, so a sprite assigned while playing shows without a new Configure.
        image->sprite = sprite;
        image->color = ColourOf(p);
    }
    m_visible = static_cast<int>(count);
}

} // namespace Game
