#pragma once
// How a surface looks. Materials are shared between renderers and never
// changed per renderer: per-renderer differences go into a PropertyBlock.
// Saved as data assets: {"kind": "data", "type": "eng::Material",
// "fields": {"baseColor": [r, g, b], "emission": [r, g, b], "unlit": false}}.

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

namespace eng {

class Material : public DataAsset {
public:
    Color baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Always added on top of the shaded colour.
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    // The colour the renderer's "_Override" glow turns the surface toward
    // and lights its rim with, as far as the value goes (0 = no glow).
    Color glowColor{1.0f, 0.95f, 0.7f, 1.0f};
    // Unlit surfaces show their base colour as is (no light, no shadow).
    bool unlit = false;
    bool castsShadows = true;
    bool receivesShadows = true;

    static void DeclareFields(FieldList<Material>& f);
};

} // namespace eng
