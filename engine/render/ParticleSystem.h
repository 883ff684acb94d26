#pragma once
// A particle effect on a scene object: emits from the object's place and
// turns with it; particles fly in world space. Plays on enable when
// playOnEnable is set, otherwise when Play is called.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/ParticleEmitter.h"

#include <vector>

namespace eng {

class ParticleSystem : public Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void Play();
    void Stop(bool clear = false);
    [[nodiscard]] bool IsPlaying() const { return m_emitter.IsPlaying(); }
    [[nodiscard]] bool IsAlive() const { return m_emitter.IsAlive(); }
    [[nodiscard]] const ParticleEmitter& Emitter() const { return m_emitter; }
    // Changes the effect; applies at once (living particles are cleared).
    void SetSettings(const ParticleSettings& settings);

    bool playOnEnable = false;
    // Non-zero: the same particles every run (tests, reference images).
    int randomSeed = 0;
    ParticleSettings settings;

    static void DeclareFields(FieldList<ParticleSystem>& f);

private:
    ParticleEmitter m_emitter;
    bool m_registered = false;
    bool m_configured = false;
};

} // namespace eng
