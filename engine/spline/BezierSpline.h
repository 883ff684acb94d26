#pragma once
// A smooth curve through control points, as a component. The control points
// are local positions in the spline object's space: either the list
// `points`, or (with `useChildren`) the local positions of the object's
// direct children in child order, so that moving a child moves the curve.
// The handles are automatic and smooth (see BezierCurve.h).
//
// Positions along the curve are given by normalised length: t = 0 is the
// first point, t = 1 the last, and t = 0.5 lies half the curve's length from
// the first point, so equal t means the same fraction of the length on any
// two splines. Length, positions and tangents are in world space through the
// object's transform. The arc-length table (kSamplesPerSegment samples per
// segment) is rebuilt only when a control point or the object's rotation or
// scale changed since the last query; moving the object does not rebuild it.
// While neither the points nor the object's world pose (Transform::Version)
// changed, a query checks nothing else: many attachments on one spline read
// it every frame.
//
// Degenerate curves: with no point every position is the object's own, with
// one point (or with every point in one place) it is that point; the length
// is then 0 and the tangent is the object's forward direction.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/spline/BezierCurve.h"

#include <cstdint>
#include <vector>

namespace eng {

class Transform;

class BezierSpline : public Component {
public:
    static constexpr int kSamplesPerSegment = 32;

    // Control points, in local space. GetControlPoint and SetControlPoint
    // throw EngineError for an index out of range.
    [[nodiscard]] int ControlPointCount() const;
    [[nodiscard]] Vec3 GetControlPoint(int index) const;
    void SetControlPoint(int index, const Vec3& localPosition);
    // Adds a point at the end (with useChildren: a new child object "Point N").
    void AddControlPoint(const Vec3& localPosition);
    // Replaces the list of points (the list is kept with useChildren too, and used when it is switched off).
    void SetControlPoints(std::vector<Vec3> localPositions);
    [[nodiscard]] const std::vector<Vec3>& Points() const { return m_points; }

    [[nodiscard]] bool UsesChildren() const { return m_useChildren; }
    void SetUseChildren(bool useChildren);

    // The curve's length in world units.
    [[nodiscard]] float Length() const;
    // World position at normalised length `t` (clamped to [0, 1]; NaN reads as 0).
    [[nodiscard]] Vec3 PositionAt(float t) const;
    // World direction of travel at `t`, of unit length.
    [[nodiscard]] Vec3 TangentAt(float t) const;
    // The object's world rotation turned so that its forward axis runs along the tangent at `t`.
    [[nodiscard]] Quat RotationAt(float t) const;
    // PositionAt(t) and RotationAt(t) at once (the curve is looked up once).
    void PoseAt(float t, Vec3& position, Quat& rotation) const;
    // The same, searching the arc-length table from `sampleHint` (the sample
    // found last time, -1 for none; updated): a place that moved little
    // since the last query is found in a step or two. Same result.
    void PoseAt(float t, Vec3& position, Quat& rotation, int& sampleHint) const;

    // Placing many objects under one parent at once (SplineAttachment::PlaceAll):
    // the curve is carried into the parent's space once, and each object's
    // local pose follows from it. PrepareLocalPoses does that for `parent`
    // (null: the top of the scene) and is cheap while nothing moved; false
    // when the curve is degenerate (PoseAt then gives the poses).
    [[nodiscard]] bool PrepareLocalPoses(const Transform* parent) const;
    // After PrepareLocalPoses: the local position at `t` under that parent,
    // and the local rotation there (the object's rotation times `offset`;
    // not normalised: Transform::SetLocalRotation does that).
    // To within float rounding what PoseAt gives, converted into the parent's
    // space (the same place on the curve: only the order of the operations differs).
    void LocalPoseAt(float t, const Quat& offset, int& sampleHint, Vec3& localPosition,
                     Quat& localRotation) const;

    static void DeclareFields(FieldList<BezierSpline>& f);

private:
    struct Location {
        int segment = -1; // -1: the curve is degenerate
        float u = 0;
    };

    void GatherPoints(std::vector<Vec3>& out) const;
    // Brings the cache up to date; cheap while nothing changed.
    void Refresh() const;
    void RebuildIfChanged() const;
    [[nodiscard]] Location Locate(float t, int* sampleHint = nullptr) const;
    // The last sample at or before arc length `target`, kept off the final one.
    [[nodiscard]] std::size_t SampleAtOrBefore(float target, int* sampleHint) const;
    // The world position at a located place (the first point, or the
    // object's own, where the curve is degenerate).
    [[nodiscard]] Vec3 WorldPointOf(const Location& at) const;
    [[nodiscard]] Vec3 WorldPoint(const Vec3& local) const;
    // The tangent at a located place; `forward` (the object's) where the curve has none.
    [[nodiscard]] Vec3 TangentOf(const Location& at, const Vec3& forward) const;

    std::vector<Vec3> m_points;
    bool m_useChildren = false;
    // Bumped by every change to the list of points or to useChildren.
    std::uint64_t m_pointsStamp = 1;

    // Cache: what the table was built from, and the table.
    mutable std::vector<Vec3> m_gathered;
    mutable std::vector<Vec3> m_builtFrom;
    mutable glm::mat3 m_builtLinear{0.0f};
    mutable bool m_built = false;
    // Table builds so far.
    mutable std::uint64_t m_builds = 0;
    // What the last full check saw: the transform's version (taken with its
    // matrix clean, so that any later move of it or a parent bumps it) and
    // the points' stamp; and the world placement read then.
    mutable std::uint64_t m_checkedVersion = 0;
    mutable std::uint64_t m_checkedPointsStamp = 0;
    mutable Mat4 m_world{1.0f};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable Vec3 m_forward{0, 0, 1};
    mutable Vec3 m_normalizedForward{0, 0, 1};
    mutable std::vector<BezierSegment> m_segments;
    // World arc length from the first point to each sample; kSamplesPerSegment per segment, plus the end.
    mutable std::vector<float> m_arcLengths;

    // The curve in a parent's space (PrepareLocalPoses): the segments for
    // positions, the spans of the segments turned into the parent's axes for
    // directions (see TurnedSpans),
    // the forward axis and the rotation there; valid for the parent, its
    // version and the cache's state they were made from.
    mutable const Transform* m_localParent = nullptr;
    mutable std::uint64_t m_localParentVersion = 0;
    mutable std::uint64_t m_localFromVersion = 0;
    mutable std::uint64_t m_localFromBuilds = 0;
    mutable bool m_localValid = false;
    mutable std::vector<BezierSegment> m_localSegments;
    mutable std::vector<BezierSegment> m_localDirectionSegments;
    mutable Vec3 m_localNormalizedForward{0, 0, 1};
    mutable Quat m_localOwnRotation{1, 0, 0, 0};
    // The last offset asked for, and the rotation with it.
    mutable Quat m_localOffset{1, 0, 0, 0};
    mutable Quat m_localOwnTimesOffset{1, 0, 0, 0};
};

} // namespace eng
