/*
 * Finds positions, tangents and rotations on a smooth curve by distance, so that equal steps of t
 * cover nearly equal world lengths. A query first calls Refresh, which rebuilds the segments and
 * the table of running lengths when the points or the transform's linear part changed; Locate then
 * turns t into a segment and its parameter u. PrepareLocalPoses copies the curve into a parent's
 * space, and LocalPoseAt reads that copy without refreshing, so it must follow a successful
 * prepare. Queries are const but write these caches, so two threads must not query one spline at
 * once.
 */
#include "engine/spline/BezierSpline.h"

#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {
namespace {

float ClampT(float t) {
    if (!(t > 0.0f)) return 0.0f; // NaN too
    return t < 1.0f ? t : 1.0f;
}

} // namespace

// Both setters go through the public methods, so a loaded value advances the stamp and the next
// Refresh notices it.
void BezierSpline::DeclareFields(FieldList<BezierSpline>& f) {
    f.AddProperty<std::vector<Vec3>>(
        "points", [](const BezierSpline& s) { return s.m_points; },
        [](BezierSpline& s, const std::vector<Vec3>& points) { s.SetControlPoints(points); });
    f.AddProperty<bool>(
        "useChildren", [](const BezierSpline& s) { return s.m_useChildren; },
        [](BezierSpline& s, const bool& use) { s.SetUseChildren(use); });
}

int BezierSpline::ControlPointCount() const {
    return m_useChildren ? GetTransform().ChildCount() : static_cast<int>(m_points.size());
}

Vec3 BezierSpline::GetControlPoint(int index) const {
    if (index < 0 || index >= ControlPointCount())
        throw EngineError("control point " + std::to_string(index) + " out of range (" +
                          std::to_string(ControlPointCount()) + " points)");
    if (m_useChildren) return GetTransform().GetChild(index).LocalPosition();
    return m_points[static_cast<std::size_t>(index)];
}

// Moving a child needs no stamp, because Refresh gathers the points again on each call while
// children are in use.
void BezierSpline::SetControlPoint(int index, const Vec3& localPosition) {
    if (index < 0 || index >= ControlPointCount())
        throw EngineError("control point " + std::to_string(index) + " out of range (" +
                          std::to_string(ControlPointCount()) + " points)");
    if (m_useChildren) {
        GetTransform().GetChild(index).SetLocalPosition(localPosition);
    } else {
        m_points[static_cast<std::size_t>(index)] = localPosition;
        ++m_pointsStamp;
    }
}

// A child is named after the count before it is added, so the first is "Point 0".
void BezierSpline::AddControlPoint(const Vec3& localPosition) {
    if (m_useChildren) {
        SceneObject* point =
            SceneObject::Create("Point " + std::to_string(ControlPointCount()), &GetTransform());
        point->GetTransform().SetLocalPosition(localPosition);
    } else {
        m_points.push_back(localPosition);
        ++m_pointsStamp;
    }
}

// Replaces the stored list even while children are in use; it then has no effect on the curve
// until SetUseChildren(false).
void BezierSpline::SetControlPoints(std::vector<Vec3> localPositions) {
    m_points = std::move(localPositions);
    ++m_pointsStamp;
}

// The stamp advances although no point moved: after a switch back to the stored list, Refresh
// could otherwise return early and keep the curve built from the children.
void BezierSpline::SetUseChildren(bool useChildren) {
    m_useChildren = useChildren;
    ++m_pointsStamp;
}

void BezierSpline::GatherPoints(std::vector<Vec3>& out) const {
    out.clear();
    if (!m_useChildren) {
        out.insert(out.end(), m_points.begin(), m_points.end());
        return;
    }
    for (const Transform* child : GetTransform().Children())
        out.push_back(child->LocalPosition());
}

// Works in two stages: an unchanged version and stamp end it at once, otherwise RebuildIfChanged
// compares the actual points and matrix. The world matrix and axes are renewed even when the curve
// is kept, as after a plain move.
void BezierSpline::Refresh() const {
    const Transform& transform = GetTransform();
    // Children move without telling the spline: their points are compared each time.
    if (m_built && !m_useChildren && transform.Version() == m_checkedVersion &&
        m_pointsStamp == m_checkedPointsStamp)
        return;
    RebuildIfChanged();
    m_world = transform.LocalToWorld();
    m_worldRotation = transform.Rotation();
    m_forward = m_worldRotation * Vec3(0, 0, 1);
    m_normalizedForward = SafeNormalize(m_forward);
    m_checkedVersion = transform.Version();
    m_checkedPointsStamp = m_pointsStamp;
}

// Lengths are measured in world scale, so the linear part of the matrix counts as input.
// Translation does not change them and is left out, which lets a spline that merely moves keep its
// table.
void BezierSpline::RebuildIfChanged() const {
    GatherPoints(m_gathered);
    const glm::mat3 linear(GetTransform().LocalToWorld());
    if (m_built && linear == m_builtLinear && m_gathered == m_builtFrom) return;

    m_builtFrom = m_gathered;
    m_builtLinear = linear;
    m_built = true;
    // Tells PrepareLocalPoses that the segments are new even when the transform's version is not.
    ++m_builds;
    BuildSmoothSegments(m_builtFrom, m_segments);
    // Sized with the table (PrepareLocalPoses then allocates nothing).
    m_localSegments.resize(m_segments.size());
    m_localDirectionSegments.resize(m_segments.size());
    m_arcLengths.clear();
    // With fewer than two points the table stays empty, which the queries take to mean that there
    // is no curve.
    if (m_segments.empty()) return;
    m_arcLengths.reserve(m_segments.size() * kSamplesPerSegment + 1);
    float total = 0.0f;
    Vec3 previous = linear * m_segments.front().p0;
    m_arcLengths.push_back(0.0f);
    // Entry i * kSamplesPerSegment of the table is the start of segment i. Counting k from 1
    // avoids entering a shared point twice, since each segment starts where the one before ended.
    // The lengths are sums of straight chords.
    for (const BezierSegment& s : m_segments) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const Vec3 p = linear * s.Position(static_cast<float>(k) / kSamplesPerSegment);
            total += glm::length(p - previous);
            previous = p;
            m_arcLengths.push_back(total);
        }
    }
}

float BezierSpline::Length() const {
    Refresh();
    return m_arcLengths.empty() ? 0.0f : m_arcLengths.back();
}

// Finds the sample whose span holds `target`, by a walk from the hint or a binary search; both
// skip spans of no length. In a table 0, 2, 5, 9 a target of 6 gives sample 2, and so does 9,
// because the last entry starts no span. The table must have at least two entries, or the
// subtraction below wraps round.
std::size_t BezierSpline::SampleAtOrBefore(float target, int* sampleHint) const {
    const std::size_t last = m_arcLengths.size() - 2;
    std::size_t sample = last;
    if (!(target < m_arcLengths.back())) {
        // At or past the end (NaN too): the final span.
    } else if (sampleHint && *sampleHint >= 0 && static_cast<std::size_t>(*sampleHint) <= last) {
        // A walk from the hint; the first sample is 0 <= target and the
        // last is > target, so it stays on the table.
        sample = static_cast<std::size_t>(*sampleHint);
        while (m_arcLengths[sample] > target)
            --sample;
        while (m_arcLengths[sample + 1] <= target)
            ++sample;
    } else {
        auto it = std::upper_bound(m_arcLengths.begin(), m_arcLengths.end(), target);
        sample = it == m_arcLengths.begin() ? 0 : static_cast<std::size_t>(it - m_arcLengths.begin()) - 1;
        sample = std::min(sample, last);
    }
    // Stored for the next call, where a nearby target needs just a short walk. A hint outside the
    // table leads to the binary search, and a poor one inside it costs time but not accuracy.
    if (sampleHint) *sampleHint = static_cast<int>(sample);
    return sample;
}

// Treats t as a fraction of the whole length and interpolates linearly inside the sample's span to
// get u.
BezierSpline::Location BezierSpline::Locate(float t, int* sampleHint) const {
    Refresh();
    // Written as a negated test so that a NaN length is turned away along with zero, which is what
    // coinciding points give.
    if (m_arcLengths.empty() || !(m_arcLengths.back() > 0.0f)) return {};
    const float target = ClampT(t) * m_arcLengths.back();
    const std::size_t sample = SampleAtOrBefore(target, sampleHint);
    const float span = m_arcLengths[sample + 1] - m_arcLengths[sample];
    const float within = span > 0.0f ? std::clamp((target - m_arcLengths[sample]) / span, 0.0f, 1.0f) : 0.0f;
    Location at;
    // With K samples per segment, sample K + 2 and `within` 0.5 give segment 1 and u = 2.5 / K. At
    // t = 1 the last sample and `within` 1 give the last segment at u = 1, not a segment past the
    // end.
    at.segment = static_cast<int>(sample / kSamplesPerSegment);
    at.u = (static_cast<float>(sample % kSamplesPerSegment) + within) / kSamplesPerSegment;
    return at;
}

// A negative segment means there is no curve to evaluate: the result is the first point, or the
// spline's own origin when it has no points.
Vec3 BezierSpline::WorldPointOf(const Location& at) const {
    if (at.segment < 0) return m_builtFrom.empty() ? Vec3(m_world[3]) : WorldPoint(m_builtFrom.front());
    return WorldPoint(m_segments[static_cast<std::size_t>(at.segment)].Position(at.u));
}

Vec3 BezierSpline::WorldPoint(const Vec3& local) const {
    return Vec3(m_world * Vec4(local, 1.0f));
}

Vec3 BezierSpline::PositionAt(float t) const {
    return WorldPointOf(Locate(t));
}

// Locate has to run before m_forward is read, because its Refresh renews that axis.
Vec3 BezierSpline::TangentAt(float t) const {
    const Location at = Locate(t);
    return TangentOf(at, m_forward);
}

// Falls back in steps: the derivative, then the line from the segment's start to its end, then
// `forward`.
Vec3 BezierSpline::TangentOf(const Location& at, const Vec3& forward) const {
    if (at.segment < 0) return forward;
    const BezierSegment& s = m_segments[static_cast<std::size_t>(at.segment)];
    Vec3 direction = SafeNormalize(m_builtLinear * s.Derivative(at.u));
    // A handle on its point stops the curve at that end: look along the segment instead.
    if (direction == Vec3(0)) direction = SafeNormalize(m_builtLinear * (s.p3 - s.p0));
    return direction == Vec3(0) ? forward : direction;
}

// Turns the object's own rotation by the shortest way from its forward axis to the tangent. The
// tangent is fetched in a statement of its own so that the cached axis and rotation are fresh when
// the next line reads them.
Quat BezierSpline::RotationAt(float t) const {
    const Vec3 tangent = TangentAt(t);
    return FromNormalizedToRotation(m_normalizedForward, tangent) * m_worldRotation;
}

// A negative hint selects the binary search; the sample found is dropped.
void BezierSpline::PoseAt(float t, Vec3& position, Quat& rotation) const {
    int noHint = -1;
    PoseAt(t, position, rotation, noHint);
}

// Position and rotation share one Locate. The caller should keep `sampleHint` between calls to
// gain from it.
void BezierSpline::PoseAt(float t, Vec3& position, Quat& rotation, int& sampleHint) const {
    const Location at = Locate(t, &sampleHint);
    position = WorldPointOf(at);
    rotation = FromNormalizedToRotation(m_normalizedForward, TangentOf(at, m_forward)) * m_worldRotation;
}

} // namespace eng

namespace eng {
namespace {

// An affine map of a Bézier curve equals the curve of its mapped control points, so four products
// here replace one for each evaluated pose.
BezierSegment Transformed(const BezierSegment& s, const Mat4& m) {
    auto point = [&m](const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); };
    return {point(s.p0), point(s.p1), point(s.p2), point(s.p3)};
}

// A segment turned by `m`, kept as what its derivative is made of: the
// three handle spans (p1 - p0, p2 - p1, p3 - p2) and the whole span p3 - p0.
BezierSegment TurnedSpans(const BezierSegment& s, const glm::mat3& m) {
    return {m * (s.p1 - s.p0), m * (s.p2 - s.p1), m * (s.p3 - s.p2), m * (s.p3 - s.p0)};
}

// The unnormalised rotation taking unit `from` onto `to` (of length
// `length` > 0): FromNormalizedToRotation's, scaled by 2 |to| cos(half the
// angle), so that no division is needed; identity and the half turn as there.
Quat UnnormalizedFromTo(const Vec3& from, const Vec3& to, float length) {
    const float dot = glm::dot(from, to);
    if (dot >= (1.0f - 1e-6f) * length) return QuatIdentity();
    // Here length + dot is close to zero and the quaternion below would vanish.
    if (dot <= (-1.0f + 1e-6f) * length) return FromNormalizedToRotation(from, to);
    const Vec3 axis = glm::cross(from, to);
    // From (0, 0, 1) to (2, 0, 0) the dot is 0 and the length 2, which gives (2, 0, 2, 0): once
    // normalised, a quarter turn about Y.
    return Quat(length + dot, axis.x, axis.y, axis.z);
}

// The length of `v` when SafeNormalize makes a direction of it; 0 otherwise.
float DirectionLength(const Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-12f && std::isfinite(length) ? length : 0.0f;
}

} // namespace

// Returns false for a curve without length, and LocalPoseAt must not be called then. Otherwise the
// copy is reused while the parent, its version, the spline's version and the build count all
// match; the build count catches edited points that leave both transforms alone.
bool BezierSpline::PrepareLocalPoses(const Transform* parent) const {
    Refresh();
    if (m_arcLengths.empty() || !(m_arcLengths.back() > 0.0f)) return false;
    // The parent's version was taken with its matrix clean: any move of it
    // or of one of its parents since has changed it.
    if (m_localValid && m_localParent == parent && (!parent || parent->Version() == m_localParentVersion) &&
        m_localFromVersion == m_checkedVersion && m_localFromBuilds == m_builds)
        return true;
    // Without a parent, world space takes the place of the parent's space.
    const Mat4 toParent = parent ? parent->WorldToLocal() : Mat4(1.0f);
    const std::uint64_t parentVersion = parent ? parent->Version() : 0;

    const Quat parentInverse = parent ? glm::inverse(parent->Rotation()) : Quat(1, 0, 0, 0);
    const Mat4 positions = toParent * m_world;
    // Directions take the parent's rotation but not its scale. Under a parent scaled by (2, 1, 1),
    // the full inverse would bend a world tangent (1, 1, 0) to (0.5, 1, 0), and the object would
    // no longer face along the curve.
    const glm::mat3 directions = glm::mat3_cast(parentInverse) * m_builtLinear;
    m_localSegments.resize(m_segments.size());
    m_localDirectionSegments.resize(m_segments.size());
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        m_localSegments[i] = Transformed(m_segments[i], positions);
        m_localDirectionSegments[i] = TurnedSpans(m_segments[i], directions);
    }
    m_localOwnRotation = parentInverse * m_worldRotation;
    // Renewed here because LocalPoseAt recomputes this product when the offset differs, not when
    // the own rotation does.
    m_localOwnTimesOffset = m_localOwnRotation * m_localOffset;
    m_localNormalizedForward = SafeNormalize(m_localOwnRotation * Vec3(0, 0, 1));
    m_localParent = parent;
    m_localParentVersion = parentVersion;
    m_localFromVersion = m_checkedVersion;
    m_localFromBuilds = m_builds;
    m_localValid = true;
    return true;
}

// Gives the pose in the space of the parent last prepared, with `offset` applied before the
// spline's own rotation and the turn to the tangent. It repeats the steps of Locate without
// Refresh, so the table and the local copy have to be current already.
void BezierSpline::LocalPoseAt(float t, const Quat& offset, int& sampleHint, Vec3& localPosition,
                               Quat& localRotation) const {
    const float target = ClampT(t) * m_arcLengths.back();
    const std::size_t sample = SampleAtOrBefore(target, &sampleHint);
    const float span = m_arcLengths[sample + 1] - m_arcLengths[sample];
    const float within = span > 0.0f ? std::clamp((target - m_arcLengths[sample]) / span, 0.0f, 1.0f) : 0.0f;
    const std::size_t segment = sample / kSamplesPerSegment;
    const float u = (static_cast<float>(sample % kSamplesPerSegment) + within) / kSamplesPerSegment;

    // BezierSegment::Position and Derivative with the weights shared.
    const float v = 1.0f - u;
    // At u = 0.5 the position weights are 0.125, 0.375, 0.375 and 0.125, which add up to 1, and
    // the derivative weights are 0.75, 1.5 and 0.75.
    const float b0 = v * v * v, b1 = 3.0f * v * v * u, b2 = 3.0f * v * u * u, b3 = u * u * u;
    const float d0 = 3.0f * v * v, d1 = 6.0f * v * u, d2 = 3.0f * u * u;
    const BezierSegment& placed = m_localSegments[segment];
    localPosition = b0 * placed.p0 + b1 * placed.p1 + b2 * placed.p2 + b3 * placed.p3;
    // As TangentOf, in the parent's axes (a handle on its point: along the
    // whole segment; a segment of no length: the object's forward axis).
    const BezierSegment& spans = m_localDirectionSegments[segment];
    Vec3 direction = d0 * spans.p0 + d1 * spans.p1 + d2 * spans.p2;
    float length = DirectionLength(direction);
    // The exact comparison works because DirectionLength returns a literal 0 for a vector it
    // rejects.
    if (length == 0.0f) {
        direction = spans.p3;
        length = DirectionLength(direction);
    }
    // Consecutive calls with an equal offset share one product, so callers that differ in t alone
    // save a quaternion multiplication.
    if (offset != m_localOffset) {
        m_localOffset = offset;
        m_localOwnTimesOffset = m_localOwnRotation * offset;
    }
    // Unnormalised: Transform::SetLocalRotation normalises it.
    const Quat turn =
        length > 0.0f ? UnnormalizedFromTo(m_localNormalizedForward, direction, length) : QuatIdentity();
    localRotation = turn * m_localOwnTimesOffset;
}

} // namespace eng
