#pragma once
// Game::Segment: on each thigh and calf piece of the character's legs. A new
// piece grows in: its scale springs from zero to its template scale over
// 0.5 s (out-back), while its glow (the shader float "_Override", set per
// renderer so the shared material never changes) rises to 1 in 0.25 s; then
// its first two particle effects play and the glow falls back to 0 in the
// next 0.25 s; the effects' objects go off again when their particles are
// gone. The glow lights the whole piece: its own renderer and those under
// it (the knobs at its ends).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/PropertyBlock.h"

#include <vector>

namespace eng {
class MeshRenderer;
class ParticleSystem;
} // namespace eng

namespace Game {

class Segment : public eng::Component {
public:
    // Seconds of the scale-in and of each half of the glow.
    static constexpr float ScaleTime = 0.5f;
    static constexpr float GlowTime = 0.25f;
    // How many of `effects` the spawn effect plays.
    static constexpr int SpawnEffectCount = 2;

    // The particle effects of the piece; the spawn effect plays the first two.
    std::vector<eng::Ref<eng::ParticleSystem>> effects;

    // The engine's identifier of the shader float "_Override".
    [[nodiscard]] static int Override();

    // Looks up the piece's renderers.
    void OnCreate() override;

    // Starts the spawn routine (see the class comment).
    void PlaySpawnEffect();
    // Back to how the piece was built, for its next use: the spawn routine
    // and its tweens stopped, no glow, the effects stopped, cleared and off.
    void ResetForReuse();

    [[nodiscard]] float GlowValue() const { return glowValue; }
    [[nodiscard]] eng::MeshRenderer* Renderer() const;
    // The renderers under the piece that glow with it.
    [[nodiscard]] const std::vector<eng::Ref<eng::MeshRenderer>>& PartRenderers() const {
        return partRenderers;
    }

    static void DeclareFields(eng::FieldList<Segment>& f);

private:
    eng::Routine SpawnCo();
    // Writes glowValue into the overrides of the piece's renderers.
    void ApplyGlow();
    void ApplyGlow(eng::MeshRenderer& renderer);
    void SetGlow(float value);

    eng::PropertyBlock materialPropertyBlock;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    std::vector<eng::Ref<eng::MeshRenderer>> partRenderers;
    float glowValue = 0.0f;
};

} // namespace Game
