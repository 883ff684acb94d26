#pragma once
// Engine manual sample: a skinned mesh built in code.
//
// SkinnedQuad builds, on its object, a quad of `rows` rows of vertices
// standing up from the object's origin and facing -z, and two bones as child
// objects: "LowerBone" at the foot and "UpperBone" halfway up (a child of the
// lower one). The lower rows follow the lower bone, the upper rows the upper
// bone, and the rows between blend the two, so the quad bends smoothly where
// they meet. Every frame it swings the upper bone about z; anything else that
// moves a bone's transform (an animator, a tween) would bend the quad as well.
//
//   {"name": "Quad", "components": [{"type": "Samples::SkinnedQuad",
//     "material": "Samples/QuadMaterial", "swingDegrees": 40}]}

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/SkinnedMeshData.h"

#include <memory>

namespace eng {
class Material;
class SceneObject;
} // namespace eng

namespace Samples {

class SkinnedQuad : public eng::Component {
public:
    void OnCreate() override;
    void Update() override;

    // Rows of vertices from foot to top (3 to 256), the quad's size, and
    // the swing: its largest angle in degrees and seconds per back and forth.
    int rows = 5;
    float width = 1.0f;
    float height = 2.0f;
    float swingDegrees = 40.0f;
    float swingPeriod = 2.0f;
    std::shared_ptr<eng::Material> material;

    // The upper bone's angle at `seconds` into the swing.
    [[nodiscard]] float SwingAngle(double seconds) const;
    [[nodiscard]] eng::SceneObject* UpperBone() const { return m_upperBone.Get(); }

    static void DeclareFields(eng::FieldList<SkinnedQuad>& f);

private:
    eng::Ref<eng::SceneObject> m_upperBone;
    double m_time = 0.0;
};

// The quad's mesh: `rows` rows of two vertices from y = 0 to `height`, and
// the weight on bone 1 rising from 0 below a quarter of the height to 1 above
// three quarters. Bind poses: bone 0 at the origin, bone 1 at half height.
[[nodiscard]] eng::SkinnedMeshData MakeSkinnedQuadData(int rows, float width, float height);

void RegisterSampleTypes();

} // namespace Samples
