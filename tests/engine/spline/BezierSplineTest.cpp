/*
 * Builds splines from control points and checks where they put a given t. The main rule is that t
 * is a fraction of the world-space length, not of the number of points, and that it is clamped to
 * the ends. Most tests change points, children or transforms and query again at once, without
 * running a frame, so the component has to notice the change at the query itself. The rest cover
 * hinted lookups, splines too short to have a direction, and bad indices.
 */
#include "engine/spline/BezierSpline.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

using test_support::ExpectNear;

class BezierSplineTest : public ::testing::Test {
protected:
    // The object is created without a parent and left unmoved, so control points read as world
    // positions until a test moves it. The engine member already exists when a test body calls
    // this.
    BezierSpline* Make(const std::vector<Vec3>& points, const std::string& name = "Spline") {
        auto* spline = SceneObject::Create(name)->AddComponent<BezierSpline>();
        spline->SetControlPoints(points);
        return spline;
    }
    Engine engine;
};

struct StraightCase {
    std::vector<Vec3> points;
    float length;
    const char* what;
};

TEST_F(BezierSplineTest, StraightSplineLengthIsTheDistanceAlongIt) {
    // In the uneven case the middle control point is at y = -1, but half the length of 10 is at y
    // = -5, so a lookup by point index would fail. The repeated point adds a segment of length 0
    // and must not disturb the total of 3.
    const std::vector<StraightCase> cases = {
        {{{0, 0, 0}, {0, 0, 5}}, 5.0f, "two points"},
        {{{0, 0, 0}, {0, -1, 0}, {0, -10, 0}}, 10.0f, "three uneven points"},
        {{{-2, 0, 0}, {-1, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 6.0f, "four points"},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 4}}, 3.0f, "a repeated point"},
    };
    for (const auto& c : cases) {
        auto* spline = Make(c.points, c.what);
        EXPECT_NEAR(spline->Length(), c.length, 1e-4f) << c.what;
        // Never runs backwards: the middle of the length is the middle of the line.
        ExpectNear(spline->PositionAt(0.5f), (c.points.front() + c.points.back()) * 0.5f, 1e-3f, c.what);
    }
}

TEST_F(BezierSplineTest, LengthAndPositionsAreInWorldSpace) {
    auto* spline = Make({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    Transform& t = spline->GetTransform();
    t.SetLocalScale(Vec3(3.0f));
    t.SetEulerAngles(Vec3(0, 90, 0)); // +z turns to +x
    // Scale, turn and move apply in that order: the local end (0, 0, 2) becomes (0, 0, 6), then
    // (6, 0, 0), then (16, 0, 0). The tangent expected below has length 1, so the scale must not
    // show in it.
    t.SetPosition(Vec3(10, 0, 0));
    EXPECT_NEAR(spline->Length(), 6.0f, 1e-4f);
    ExpectNear(spline->PositionAt(0.0f), Vec3(10, 0, 0), 1e-4f);
    ExpectNear(spline->PositionAt(1.0f), Vec3(16, 0, 0), 1e-4f);
    ExpectNear(spline->TangentAt(0.3f), Vec3(1, 0, 0), 1e-4f);
}

TEST_F(BezierSplineTest, EqualTIsTheSameFractionOfLengthOnTwoSplines) {
    // The same line with the middle point in different places.
    auto* a = Make({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}}, "A");
    auto* b = Make({{0, 0, 0}, {0, 0, 3}, {0, 0, 4}}, "B");
    // At t = 0.25 both must be at z = 1. That is spline A's middle point, but only a third of the
    // way to B's.
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        ExpectNear(a->PositionAt(t), Vec3(0, 0, 4 * t), 2e-3f, "A");
        ExpectNear(b->PositionAt(t), Vec3(0, 0, 4 * t), 2e-3f, "B");
    }
}

TEST_F(BezierSplineTest, CurvedSplinePassesThroughItsPointsSmoothly) {
    auto* spline = Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    const float length = spline->Length();
    // Longer than the polyline through the points, but not by much.
    EXPECT_GT(length, 2.0f * std::sqrt(2.0f));
    EXPECT_LT(length, 3.5f);
    // Symmetric: half the length is on the middle point, running along +x.
    ExpectNear(spline->PositionAt(0.5f), Vec3(1, 1, 0), 1e-3f);
    ExpectNear(spline->TangentAt(0.5f), Vec3(1, 0, 0), 1e-3f);
    ExpectNear(spline->PositionAt(0.0f), Vec3(0, 0, 0), 1e-5f);
    ExpectNear(spline->PositionAt(1.0f), Vec3(2, 0, 0), 1e-5f);
    // Equal steps of t are equal steps of length along the curve.
    float previous = 0;
    for (int i = 1; i <= 10; ++i) {
        // Measures the straight chord, not the arc, so a step comes out a little shorter where the
        // curve bends more. The tolerance of 1% of the length, about 0.03, leaves room for that.
        const float step = glm::length(spline->PositionAt(i / 10.0f) - spline->PositionAt((i - 1) / 10.0f));
        if (i > 1) {
            EXPECT_NEAR(step, previous, 0.01f * length) << i;
        }
        previous = step;
    }
}

TEST_F(BezierSplineTest, MovingAPointOrAChildChangesTheCurve) {
    auto* spline = Make({{0, 0, 0}, {0, 0, 2}});
    EXPECT_NEAR(spline->Length(), 2.0f, 1e-4f);
    spline->SetControlPoint(1, Vec3(0, 0, 5));
    EXPECT_NEAR(spline->Length(), 5.0f, 1e-4f);

    auto* fromChildren = Make({}, "Children");
    // In this mode the points are child objects, and AddControlPoint creates them. Below, a child
    // is moved through its own transform with no call to the spline, and the next Length() must
    // still see it.
    fromChildren->SetUseChildren(true);
    fromChildren->AddControlPoint(Vec3(0, 0, 0));
    fromChildren->AddControlPoint(Vec3(0, -3, 0));
    EXPECT_EQ(fromChildren->ControlPointCount(), 2);
    EXPECT_NEAR(fromChildren->Length(), 3.0f, 1e-4f);
    fromChildren->GetTransform().GetChild(1).SetLocalPosition(Vec3(0, -4, 0));
    EXPECT_NEAR(fromChildren->Length(), 4.0f, 1e-4f);
    EXPECT_EQ(fromChildren->GetControlPoint(1), Vec3(0, -4, 0));
}

TEST_F(BezierSplineTest, MovingTheObjectOrAParentBetweenQueriesMovesTheCurve) {
    auto* parent = SceneObject::Create("Parent");
    auto* spline = SceneObject::Create("Leg", &parent->GetTransform())->AddComponent<BezierSpline>();
    spline->SetControlPoints({{0, 0, 0}, {0, 0, 2}});
    // Querying before the first change matters: anything the spline keeps from this call would be
    // stale below and fail the later checks.
    ExpectNear(spline->PositionAt(1.0f), Vec3(0, 0, 2), 1e-5f);
    parent->GetTransform().SetLocalScale(Vec3(3.0f));
    EXPECT_NEAR(spline->Length(), 6.0f, 1e-4f);
    parent->GetTransform().SetPosition(Vec3(1, 0, 0));
    ExpectNear(spline->PositionAt(1.0f), Vec3(1, 0, 6), 1e-4f);
    parent->GetTransform().SetLocalRotation(EulerToQuat(Vec3(0, 90, 0)));
    ExpectNear(spline->TangentAt(0.5f), Vec3(1, 0, 0), 1e-5f);
    // The parent's scale of 3 turns the local y of 1 into 3, and its turn about y leaves that
    // alone, so the start is at (1, 3, 0).
    spline->GetTransform().SetLocalPosition(Vec3(0, 1, 0));
    ExpectNear(spline->PositionAt(0.0f), Vec3(1, 3, 0), 1e-4f);
}

TEST_F(BezierSplineTest, AHintedSearchFindsThePlaceAnUnhintedOneFinds) {
    auto* spline = Make({{0, 0, 0}, {0.5f, -1, 0.3f}, {0, -2, 1}, {0.2f, -2, 2}});
    // Forward and back, small and large steps, past both ends.
    int hint = -1;
    for (float t : {0.0f, 0.01f, 0.3f, 0.29f, 0.9f, 0.1f, 1.0f, 1.2f, 0.5f, -0.3f, 0.64f, 0.65f, 0.02f}) {
        SCOPED_TRACE(t);
        Vec3 hintedPosition, position;
        Quat hintedRotation, rotation;
        spline->PoseAt(t, hintedPosition, hintedRotation, hint);
        spline->PoseAt(t, position, rotation);
        // Exact equality on purpose: a hint may change where the search begins, never which place
        // it finds.
        EXPECT_EQ(hintedPosition, position);
        EXPECT_EQ(hintedRotation, rotation);
    }
    // A hint from a longer table is no harm.
    hint = 10000;
    Vec3 position;
    Quat rotation;
    spline->PoseAt(0.5f, position, rotation, hint);
    EXPECT_EQ(position, spline->PositionAt(0.5f));
}

TEST_F(BezierSplineTest, DegenerateSplinesGiveAPlaceAndADirection) {
    auto* none = Make({}, "None");
    none->GetTransform().SetPosition(Vec3(1, 2, 3));
    EXPECT_EQ(none->Length(), 0.0f);
    ExpectNear(none->PositionAt(0.5f), Vec3(1, 2, 3), 1e-6f);
    ExpectNear(none->TangentAt(0.5f), Vec3(0, 0, 1), 1e-6f);

    auto* one = Make({{0, 1, 0}}, "One");
    EXPECT_EQ(one->Length(), 0.0f);
    ExpectNear(one->PositionAt(0.7f), Vec3(0, 1, 0), 1e-6f);

    // Coinciding points give no direction, and normalising a zero vector would give NaN. The
    // tangent falls back to +z, as it does with no points at all.
    auto* same = Make({{2, 0, 0}, {2, 0, 0}, {2, 0, 0}}, "Same");
    EXPECT_EQ(same->Length(), 0.0f);
    ExpectNear(same->PositionAt(1.0f), Vec3(2, 0, 0), 1e-6f);
    ExpectNear(same->TangentAt(1.0f), Vec3(0, 0, 1), 1e-6f);

    auto* line = Make({{0, 0, 0}, {0, 0, 1}}, "Line");
    // NaN compares false with everything, so it can slip through an ordinary clamp. It must give
    // the start, like -2, while 9 gives the end.
    ExpectNear(line->PositionAt(std::nanf("")), Vec3(0, 0, 0), 1e-6f);
    ExpectNear(line->PositionAt(-2.0f), Vec3(0, 0, 0), 1e-6f);
    ExpectNear(line->PositionAt(9.0f), Vec3(0, 0, 1), 1e-6f);
}

TEST_F(BezierSplineTest, ControlPointIndexOutOfRangeThrows) {
    // Valid indices are 0 and 1. Indices on either side throw, whereas t is clamped.
    auto* spline = Make({{0, 0, 0}, {0, 0, 1}});
    EXPECT_THROW((void)spline->GetControlPoint(2), EngineError);
    EXPECT_THROW(spline->SetControlPoint(-1, Vec3(0)), EngineError);
}

} // namespace
