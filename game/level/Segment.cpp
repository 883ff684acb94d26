/*
 * Plays the appearance of a leg piece and returns the piece to rest for reuse. PlaySpawnEffect
 * starts SpawnCo, which grows the scale and raises the glow together, then plays the particle
 * effects while the glow falls. The shared state is glowValue: the glow tweens read and write it,
 * and SetGlow passes each change on to the renderers found in OnCreate. ResetForReuse can
 * interrupt the routine part way.
 */
#include "game/level/Segment.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderProperty.h"
#include "engine/tween/Tweens.h"
#include "game/level/LiveComponent.h"

#include <algorithm>
#include <cstddef>

namespace Game {
namespace {
// A template with too few effects is reported once per run, not once per piece.
bool missingEffectsReported = false;
} // namespace

void Segment::DeclareFields(eng::FieldList<Segment>& f) {
    f.Add("effects", &Segment::effects);
}

int Segment::Override() {
    static const int id = eng::ShaderProperty::ToId("_Override");
    return id;
}

void Segment::OnCreate() {
    materialPropertyBlock = eng::PropertyBlock();
    meshRenderer.Reset(Object().GetComponent<eng::MeshRenderer>());
    // Inactive children are included; the piece's own renderer is left out because ApplyGlow
    // handles it separately.
    for (eng::MeshRenderer* part : Object().GetComponentsInChildren<eng::MeshRenderer>(true))
        if (part != meshRenderer.Get()) partRenderers.emplace_back(part);
}

eng::MeshRenderer* Segment::Renderer() const {
    return meshRenderer.Get();
}

void Segment::PlaySpawnEffect() {
    StartRoutine(SpawnCo());
}

void Segment::ResetForReuse() {
    // Routine and tweens stop before the glow is cleared; a tween still running would write its
    // own value over the 0.
    StopAllRoutines();
    eng::KillTweens(GetTransform());
    eng::KillTweens(*this);
    SetGlow(0.0f);
    for (const eng::Ref<eng::ParticleSystem>& effect : effects)
        if (eng::ParticleSystem* fx = LiveComponent(effect)) {
            fx->Stop(true);
            fx->Object().SetActive(false);
        }
}

void Segment::SetGlow(float value) {
    glowValue = value;
    ApplyGlow();
}

void Segment::ApplyGlow() {
    if (eng::MeshRenderer* renderer = meshRenderer.Get()) ApplyGlow(*renderer);
    for (const eng::Ref<eng::MeshRenderer>& part : partRenderers)
        if (eng::MeshRenderer* renderer = part.Get()) ApplyGlow(*renderer);
}

void Segment::ApplyGlow(eng::MeshRenderer& renderer) {
    // The renderer's block is read first so that its other overrides survive the write. The member
    // is only a buffer, refilled for each renderer.
    renderer.GetPropertyBlock(materialPropertyBlock);
    materialPropertyBlock.SetFloat(Override(), glowValue);
    renderer.SetPropertyBlock(materialPropertyBlock);
}

eng::Routine Segment::SpawnCo() {
    eng::Transform& transform = GetTransform();
    // The current scale is taken as the target before From sets the start to zero, so it must be
    // the full size when the routine starts.
    auto grow = eng::TweenScale(transform, transform.LocalScale(), ScaleTime);
    grow->From(eng::Vec3(0.0f)).SetEase(eng::Ease::OutBack);
    auto glowUp =
        eng::TweenFloat([this] { return glowValue; }, [this](float v) { SetGlow(v); }, 1.0f, GlowTime);
    // KillTweens(*this) in ResetForReuse finds the glow tweens through this target.
    glowUp->SetTarget(this);
    // Only the glow is awaited: after 0.25 s of the 0.5 s growth the effects start while the piece
    // is still growing.
    co_await eng::WaitFor(glowUp);

    const std::size_t playable = std::min(effects.size(), static_cast<std::size_t>(SpawnEffectCount));
    if (playable < static_cast<std::size_t>(SpawnEffectCount) && !missingEffectsReported) {
        missingEffectsReported = true;
        eng::Log::Error(eng::Format("Segment '{0}' has {1} spawn effects, {2} expected; playing those it has",
                                    Object().Path(), effects.size(), SpawnEffectCount));
    }
    for (std::size_t i = 0; i < playable; ++i) {
        if (eng::ParticleSystem* fx = LiveComponent(effects[i])) {
            fx->Object().SetActive(true);
            fx->Play();
        }
    }
    // This tween is not awaited; it runs alongside the wait for the particles.
    auto glowDown =
        eng::TweenFloat([this] { return glowValue; }, [this](float v) { SetGlow(v); }, 0.0f, GlowTime);
    glowDown->SetTarget(this);

    // Off again once their particles are gone: idle effects on every piece
    // of a long leg would still be visited every frame.
    const auto anyAlive = [this, playable] {
        for (std::size_t i = 0; i < playable; ++i)
            if (eng::ParticleSystem* fx = LiveComponent(effects[i]); fx && fx->IsAlive()) return true;
        return false;
    };
    while (anyAlive())
        co_await eng::WaitFrame();
    for (std::size_t i = 0; i < playable; ++i)
        if (eng::ParticleSystem* fx = LiveComponent(effects[i])) fx->Object().SetActive(false);
}

} // namespace Game
