// The boxes a level is built of must not show two faces in one plane: two
// faces that coincide and look the same way flicker in stripes as the
// depth test picks one or the other from pixel to pixel (the front of a
// step against the front of its road piece, a lane line's top against a
// step's top). Checked on the authored first level and on generated ones.

#include "LevelTestKit.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <sstream>

namespace {

constexpr float kSamePlane = 1e-4f; // world units
constexpr float kOverlap = 1e-4f;

struct Box {
    std::string name;
    eng::Vec3 min{0.0f};
    eng::Vec3 max{0.0f};
};

// The world boxes of the level's unturned box renderers.
std::vector<Box> BoxesOf(const eng::SceneObject& root) {
    std::vector<Box> boxes;
    for (const eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>()) {
        if (r->Shape() != eng::MeshShape::Box) continue;
        const eng::Mat4& m = r->GetTransform().LocalToWorld();
        const bool turned = std::abs(m[0][1]) + std::abs(m[0][2]) + std::abs(m[1][0]) + std::abs(m[1][2]) +
                                std::abs(m[2][0]) + std::abs(m[2][1]) >
                            1e-6f;
        if (turned) continue;
        const eng::Bounds b = r->WorldBounds();
        boxes.push_back({r->Object().Path(), b.Min(), b.Max()});
    }
    return boxes;
}

bool Overlaps(float aMin, float aMax, float bMin, float bMax) {
    return std::min(aMax, bMax) - std::max(aMin, bMin) > kOverlap;
}

// "a / b axis side" for each pair of boxes with a face in the same plane,
// facing the same way, over a common area.
std::vector<std::string> CoplanarFaces(const std::vector<Box>& boxes) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3;
                const int v = (axis + 2) % 3;
                if (!Overlaps(a.min[u], a.max[u], b.min[u], b.max[u]) ||
                    !Overlaps(a.min[v], a.max[v], b.min[v], b.max[v]))
                    continue;
                for (const bool positive : {false, true}) {
                    const float pa = positive ? a.max[axis] : a.min[axis];
                    const float pb = positive ? b.max[axis] : b.min[axis];
                    if (std::abs(pa - pb) > kSamePlane) continue;
                    std::ostringstream text;
                    text << a.name << " / " << b.name << " "
                         << "xyz"[axis] << (positive ? "+" : "-") << " at " << pa;
                    found.push_back(text.str());
                }
            }
        }
    }
    return found;
}

class LevelFaces : public level_test::LevelTest {};

TEST_F(LevelFaces, NoTwoBoxFacesOfALevelShareAPlane) {
    struct Case {
        std::string what;
        std::uint64_t seed; // 0: the authored level as saved
    };
    for (const Case& c :
         {Case{"authored level 0", 0}, Case{"generated, seed 2", 2}, Case{"generated, seed 5", 5}}) {
        SCOPED_TRACE(c.what);
        Game::Level* level = nullptr;
        if (c.seed == 0) {
            level = NewLevel("Levels/Level0");
        } else {
            eng::Random::Seed(c.seed);
            level = NewLevel("Levels/Level1");
            ASSERT_TRUE(level->GenerateLevel());
        }
        const std::vector<Box> boxes = BoxesOf(*level->roadRoot);
        int steps = 0;
        for (const eng::Transform* child : level->roadRoot->GetTransform().Children())
            steps += level_test::KindOf(*level, child->Object()) == "step" ? 1 : 0;
        ASSERT_GE(steps, 2); // the case has steps to look at
        const std::vector<std::string> found = CoplanarFaces(boxes);
        EXPECT_TRUE(found.empty()) << found.size()
                                   << " pairs, the first: " << (found.empty() ? "" : found.front());
        eng::Engine::DestroyImmediate(&level->Object());
    }
}

} // namespace
