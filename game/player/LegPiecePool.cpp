/*
 * Lends out leg pieces and takes them back, so that repeated growing and breaking reuses objects
 * instead of creating them. Take hands out a matching idle piece or instantiates one and records
 * its initial state. GiveBack sets a due time, and Update returns the piece when that time comes,
 * or earlier once it lies behind the camera. Return hides the piece and restores the recorded
 * physics state. A piece that is out with no due time is still in use and is left alone by Update.
 */
#include "game/player/LegPiecePool.h"

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/level/Segment.h"

#include <algorithm>

namespace Game {
namespace {

// The scene's pool; a Ref, so that a pool gone with its scene is made anew.
eng::Ref<LegPiecePool>& CurrentPool() {
    static eng::Ref<LegPiecePool> pool;
    return pool;
}

} // namespace

LegPiecePool& LegPiecePool::Get() {
    eng::Ref<LegPiecePool>& current = CurrentPool();
    if (LegPiecePool* pool = current.Get()) return *pool;
    eng::SceneObject* holder = eng::SceneObject::Create("LegPiecePool");
    LegPiecePool* pool = holder->AddComponent<LegPiecePool>();
    current.Reset(pool);
    return *pool;
}

// Returns pieces still out under `root` at once, whatever their due time. It asks CurrentPool
// directly, so no pool is created just to find it empty.
void LegPiecePool::ReclaimUnder(const eng::Transform& root) {
    LegPiecePool* pool = CurrentPool().Get();
    if (!pool) return;
    for (Piece& piece : pool->m_pieces) {
        if (!piece.out) continue;
        eng::SceneObject* object = piece.object.Get();
        if (object && object->GetTransform().IsChildOf(root)) pool->Return(piece);
    }
}

eng::SceneObject* LegPiecePool::Take(const eng::TemplateRef& pieceTemplate, eng::Transform* parent) {
    const std::shared_ptr<const eng::Template> source = pieceTemplate.Get();
    for (Piece& piece : m_pieces) {
        // The path alone is not enough: a template loaded anew under the same path is a different
        // source, and pieces made from the old one must not stand in for it.
        if (piece.out || piece.templatePath != pieceTemplate.Path() || piece.source.lock() != source)
            continue;
        eng::SceneObject* object = piece.object.Get();
        if (!object) continue; // destroyed by someone else: dropped in Update
        eng::Transform& transform = object->GetTransform();
        transform.SetParent(parent, false);
        // The local pose is written after the parent is set, undoing whatever the last flight or
        // leg placement left behind.
        transform.SetLocalPosition(piece.localPosition);
        transform.SetLocalRotation(piece.localRotation);
        transform.SetLocalScale(piece.localScale);
        object->SetActive(true);
        piece.out = true;
        piece.due = kNotDue;
        return object;
    }
    eng::SceneObject* object = eng::Instantiate(pieceTemplate, parent);
    Piece piece;
    piece.object.Reset(object);
    piece.templatePath = pieceTemplate.Path();
    piece.source = source;
    // Recorded before the caller can change the new piece, so these values are the template's own
    // state.
    const eng::Transform& transform = object->GetTransform();
    piece.localPosition = transform.LocalPosition();
    piece.localRotation = transform.LocalRotation();
    piece.localScale = transform.LocalScale();
    if (const auto* body = object->GetComponent<eng::RigidBody>()) {
        piece.bodyEnabled = body->Enabled();
        piece.bodyKinematic = body->isKinematic;
    }
    if (const auto* box = object->GetComponent<eng::BoxCollider>()) piece.colliderEnabled = box->Enabled();
    m_pieces.push_back(std::move(piece));
    return object;
}

LegPiecePool::Piece* LegPiecePool::Find(const eng::SceneObject& object) {
    for (Piece& piece : m_pieces)
        if (piece.object.Get() == &object) return &piece;
    return nullptr;
}

void LegPiecePool::GiveBack(eng::SceneObject& object, double delay) {
    Piece* piece = Find(object);
    // An object that did not come from this pool is destroyed after the same delay.
    if (!piece) {
        eng::Engine::Destroy(&object, delay);
        return;
    }
    if (!(delay > 0.0)) {
        Return(*piece);
        return;
    }
    piece->due = eng::Time::Now() + delay;
    // Keeps the earliest due time, so Update can skip the full pass until then.
    m_nextDue = std::min(m_nextDue, piece->due);
}

void LegPiecePool::Return(Piece& piece) {
    // The record is cleared even if the object is gone, so Update can later drop it as an empty
    // entry.
    piece.out = false;
    piece.due = kNotDue;
    piece.stillSince = kNotDue;
    eng::SceneObject* object = piece.object.Get();
    if (!object) return;
    object->SetActive(false);
    object->GetTransform().SetParent(&GetTransform(), false);
    if (auto* segment = object->GetComponent<Segment>()) segment->ResetForReuse();
    if (auto* body = object->GetComponent<eng::RigidBody>()) {
        // The speeds are cleared so that the next throw does not start with what is left of this
        // one.
        body->SetVelocity(eng::Vec3(0.0f));
        body->SetAngularVelocity(eng::Vec3(0.0f));
        body->isKinematic = piece.bodyKinematic;
        body->SetEnabled(piece.bodyEnabled);
    }
    if (auto* box = object->GetComponent<eng::BoxCollider>()) box->SetEnabled(piece.colliderEnabled);
}

void LegPiecePool::ReturnUnseen(double now) {
    // With no camera nothing is seen, yet nothing counts as behind it.
    const eng::Camera* camera = eng::Camera::Main();
    const eng::Vec3 eye = camera ? camera->GetTransform().Position() : eng::Vec3(0.0f);
    const eng::Vec3 forward = camera ? camera->GetTransform().Forward() : eng::Vec3(0.0f);
    for (Piece& piece : m_pieces) {
        if (!piece.out || piece.due == kNotDue) continue;
        eng::SceneObject* object = piece.object.Get();
        if (!object) continue;
        // The dot product is the distance along the view direction, negative behind the camera.
        // The margin keeps a piece whose centre has just passed the camera from vanishing at once.
        if (camera && glm::dot(object->GetTransform().Position() - eye, forward) < -kBehindCameraMargin) {
            Return(piece);
            continue;
        }
        auto* body = object->GetComponent<eng::RigidBody>();
        if (!body || !body->Enabled() || !body->IsSimulated()) continue;
        const bool slow = glm::length(body->Velocity()) < kRestSpeed &&
                          glm::length(body->AngularVelocity()) < kRestSpinDegrees;
        if (!slow) {
            // Movement restarts the rest timer, so the slow time must be unbroken.
            piece.stillSince = kNotDue;
            continue;
        }
        if (piece.stillSince == kNotDue) piece.stillSince = now;
        // A resting piece leaves the physics but stays visible until it is due or falls behind the
        // camera.
        if (body->IsSleeping() || now - piece.stillSince >= kRestSeconds - 1e-9) body->SetEnabled(false);
    }
}

void LegPiecePool::Update() {
    // The same moment as a destruction that many seconds later would be.
    const double now = eng::Time::Now();
    if (m_nextDue != kNotDue) ReturnUnseen(now);
    if (now + 1e-9 < m_nextDue) return;
    // Rebuilt from the pieces still waiting: with due times 12 and 14, the pass at 12 returns the
    // first and leaves 14. A time left over from a piece returned early costs one extra pass.
    m_nextDue = kNotDue;
    for (Piece& piece : m_pieces) {
        if (!piece.out || piece.due == kNotDue) continue;
        if (now + 1e-9 >= piece.due)
            Return(piece);
        else
            m_nextDue = std::min(m_nextDue, piece.due);
    }
    // Pieces destroyed by someone else.
    std::erase_if(m_pieces, [](const Piece& piece) { return !piece.object; });
}

int LegPiecePool::KeptCount() const {
    return static_cast<int>(std::count_if(m_pieces.begin(), m_pieces.end(),
                                          [](const Piece& piece) { return !piece.out && piece.object; }));
}

int LegPiecePool::OutCount() const {
    return static_cast<int>(std::count_if(m_pieces.begin(), m_pieces.end(),
                                          [](const Piece& piece) { return piece.out && piece.object; }));
}

} // namespace Game
