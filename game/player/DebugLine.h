#pragma once
// Game::DebugLine: an ordered list of points (transforms) kept on an object
// for authoring, such as the outline of a leg while it is laid out. It has
// no behaviour of its own.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace Game {

class DebugLine : public eng::Component {
public:
    std::vector<eng::Ref<eng::SceneObject>> points;

    static void DeclareFields(eng::FieldList<DebugLine>& f) { f.Add("points", &DebugLine::points); }
};

} // namespace Game
