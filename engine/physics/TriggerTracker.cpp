/*
 * Finds the trigger pairs that are new at a step by comparing two sorted lists. Add collects pairs
 * with the lower id first; FinishStep sorts them, drops duplicates, walks them against the
 * previous step's list, then keeps them as the list for the next step.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>

namespace eng {

void TriggerTracker::Add(std::uint64_t idA, Collider* a, std::uint64_t idB, Collider* b) {
    if (idA == idB) return;
    if (idA < idB)
        m_current.push_back(TriggerPair{idA, idB, a, b});
    else
        m_current.push_back(TriggerPair{idB, idA, b, a});
}

const std::vector<TriggerPair>& TriggerTracker::FinishStep() {
    const auto less = [](const TriggerPair& x, const TriggerPair& y) { return x.KeyLess(y); };
    std::sort(m_current.begin(), m_current.end(), less);
    // The same pair reported twice counts once.
    m_current.erase(std::unique(m_current.begin(), m_current.end(),
                                [](const TriggerPair& x, const TriggerPair& y) { return x.SameKey(y); }),
                    m_current.end());

    // Both lists are sorted: one merge walk finds the pairs that are new.
    m_begins.clear();
    auto prev = m_previous.begin();
    // With (1,2) and (3,4) before and (1,2) and (2,5) now, only (2,5) begins.
    for (const TriggerPair& pair : m_current) {
        while (prev != m_previous.end() && prev->KeyLess(pair))
            ++prev;
        if (prev != m_previous.end() && prev->SameKey(pair)) continue;
        m_begins.push_back(pair);
    }
    m_previous.swap(m_current);
    m_current.clear();
    return m_begins;
}

void TriggerTracker::Forget(std::uint64_t colliderId) {
    // Erasing keeps the rest sorted, which the merge walk relies on.
    std::erase_if(m_previous, [colliderId](const TriggerPair& p) {
        return p.lowId == colliderId || p.highId == colliderId;
    });
}

} // namespace eng
