#pragma once
// The directional light (it shines along its object's +z) with the
// ambient light around the scene, shadows and distance fog. The first
// enabled light lights the frame; without one a default light is used.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/RenderView.h"

namespace eng {

class Light : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Color color{1.0f, 0.97f, 0.90f, 1.0f};
    float intensity = 0.85f;
    Color ambientSky{0.55f, 0.60f, 0.72f, 1.0f};
    Color ambientGround{0.38f, 0.34f, 0.36f, 1.0f};
    bool shadows = true;
    float shadowStrength = 0.55f;
    float shadowDistance = 40.0f;
    int shadowMapSize = 1024;
    Color fogColor{0.78f, 0.90f, 1.0f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f; // fog is off while fogEnd <= fogStart

    [[nodiscard]] Lighting ToLighting() const;

    static void DeclareFields(FieldList<Light>& f);

private:
    bool m_registered = false;
};

} // namespace eng
