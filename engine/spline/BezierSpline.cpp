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

void BezierSpline::SetControlPoints(std::vector<Vec3> localPositions) {
    m_points = std::move(localPositions);
    ++m_pointsStamp;
}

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

void BezierSpline::Refresh() const {
    const Transform& transform = GetTransform();
    // Children move without telling the spline: their points are compared each time.
    if (m_built && !m_useChildren && transform.Version() == m_checkedVersion &&
        m_pointsStamp == m_checkedPointsStamp)
        return;
    RebuildIfChanged();
    m_world = transform.LocalToWorld();
    m_worldRotation = transform.Rotation();
    m_checkedVersion = transform.Version();
    m_checkedPointsStamp = m_pointsStamp;
}

void BezierSpline::RebuildIfChanged() const {
    GatherPoints(m_gathered);
    const glm::mat3 linear(GetTransform().LocalToWorld());
    if (m_built && linear == m_builtLinear && m_gathered == m_builtFrom) return;

    m_builtFrom = m_gathered;
    m_builtLinear = linear;
    m_built = true;
    BuildSmoothSegments(m_builtFrom, m_segments);
    m_arcLengths.clear();
    if (m_segments.empty()) return;
    m_arcLengths.reserve(m_segments.size() * kSamplesPerSegment + 1);
    float total = 0.0f;
    Vec3 previous = linear * m_segments.front().p0;
    m_arcLengths.push_back(0.0f);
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

BezierSpline::Location BezierSpline::Locate(float t) const {
    Refresh();
    if (m_arcLengths.empty() || !(m_arcLengths.back() > 0.0f)) return {};
    const float target = ClampT(t) * m_arcLengths.back();
    // The last sample at or before the target length, kept off the final one.
    auto it = std::upper_bound(m_arcLengths.begin(), m_arcLengths.end(), target);
    std::size_t sample =
        it == m_arcLengths.begin() ? 0 : static_cast<std::size_t>(it - m_arcLengths.begin()) - 1;
    sample = std::min(sample, m_arcLengths.size() - 2);
    const float span = m_arcLengths[sample + 1] - m_arcLengths[sample];
    const float within = span > 0.0f ? std::clamp((target - m_arcLengths[sample]) / span, 0.0f, 1.0f) : 0.0f;
    Location at;
    at.segment = static_cast<int>(sample / kSamplesPerSegment);
    at.u = (static_cast<float>(sample % kSamplesPerSegment) + within) / kSamplesPerSegment;
    return at;
}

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

Vec3 BezierSpline::TangentAt(float t) const {
    const Location at = Locate(t);
    return TangentOf(at, m_worldRotation * Vec3(0, 0, 1));
}

Vec3 BezierSpline::TangentOf(const Location& at, const Vec3& forward) const {
    if (at.segment < 0) return forward;
    const BezierSegment& s = m_segments[static_cast<std::size_t>(at.segment)];
    Vec3 direction = SafeNormalize(m_builtLinear * s.Derivative(at.u));
    // A handle on its point stops the curve at that end: look along the segment instead.
    if (direction == Vec3(0)) direction = SafeNormalize(m_builtLinear * (s.p3 - s.p0));
    return direction == Vec3(0) ? forward : direction;
}

Quat BezierSpline::RotationAt(float t) const {
    const Vec3 tangent = TangentAt(t);
    return FromToRotation(m_worldRotation * Vec3(0, 0, 1), tangent) * m_worldRotation;
}

void BezierSpline::PoseAt(float t, Vec3& position, Quat& rotation) const {
    const Location at = Locate(t);
    position = WorldPointOf(at);
    const Vec3 forward = m_worldRotation * Vec3(0, 0, 1);
    rotation = FromToRotation(forward, TangentOf(at, forward)) * m_worldRotation;
}

} // namespace eng
