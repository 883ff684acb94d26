#pragma once
// Remembers which trigger pairs overlapped at the last step and tells which
// pairs are new at this one, so a contact begins once and not every step
// until it ends. Pairs are keyed by the colliders' creation ids and kept
// sorted by (lower id, higher id): the order of the new pairs never depends
// on the order Bullet found them in. Keeps its capacity between steps: a
// steady step does not allocate.

#include <cstdint>
#include <vector>

namespace eng {

class Collider;

struct TriggerPair {
    std::uint64_t lowId = 0;
    std::uint64_t highId = 0;
    Collider* low = nullptr;
    Collider* high = nullptr;

    [[nodiscard]] bool SameKey(const TriggerPair& other) const {
        return lowId == other.lowId && highId == other.highId;
    }
    [[nodiscard]] bool KeyLess(const TriggerPair& other) const {
        return lowId != other.lowId ? lowId < other.lowId : highId < other.highId;
    }
};

class TriggerTracker {
public:
    // Starts collecting the pairs that overlap at this step.
    void BeginStep() { m_current.clear(); }
    // A pair overlapping now; the ids decide which side is "low".
    void Add(std::uint64_t idA, Collider* a, std::uint64_t idB, Collider* b);
    // Ends the step: returns the pairs that overlap now and did not at the
    // previous step, sorted by (low id, high id). The result stays valid
    // until the next BeginStep.
    const std::vector<TriggerPair>& FinishStep();

    // Drops every remembered pair of a collider (disabled or destroyed), so
    // that it begins again if it comes back while still overlapping.
    void Forget(std::uint64_t colliderId);

    // The pairs that overlapped at the last finished step.
    [[nodiscard]] const std::vector<TriggerPair>& Overlapping() const { return m_previous; }

private:
    std::vector<TriggerPair> m_current;
    std::vector<TriggerPair> m_previous;
    std::vector<TriggerPair> m_begins;
};

} // namespace eng
