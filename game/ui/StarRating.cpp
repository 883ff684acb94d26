/*
 * Turns the share of food kept into one to three stars, and counts a level's food to supply the
 * total.
 */
#include "game/ui/StarRating.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/level/Level.h"

namespace Game {

int StarsEarned(int segmentsKept, int foodInLevel, float twoStarShare, float threeStarShare) {
    if (foodInLevel <= 0) return MaxStars;
    const double kept = static_cast<double>(segmentsKept) / static_cast<double>(foodInLevel);
    // The higher share is tested first: 7 of 10 kept with shares 0.5 and 0.75 fails here and earns
    // two.
    if (kept >= threeStarShare) return 3;
    if (kept >= twoStarShare) return 2;
    return 1;
}

int CountFood(const Level& level) {
    const eng::SceneObject* root = level.objectRoot.Get();
    if (!root) return 0;
    int count = 0;
    const eng::Transform& objects = root->GetTransform();
    // Looks at the root's own children; food nested deeper is not counted.
    for (int i = 0; i < objects.ChildCount(); ++i)
        if (objects.GetChild(i).Object().CompareTag("Food")) ++count;
    return count;
}

} // namespace Game
