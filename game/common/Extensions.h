#pragma once
// Small helpers on scene objects.

namespace eng {
class Transform;
}

namespace Game::Extensions {

// Destroys every child of `transform`, last child first, at the end of the
// frame: the children are still there until then.
void DestroyChildren(eng::Transform& transform);
// The same walk, destroying each child at once (for authoring tools).
void DestroyChildrenImmediate(eng::Transform& transform);

} // namespace Game::Extensions
