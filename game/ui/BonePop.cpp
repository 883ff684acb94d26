/*
 * Plays short pops on the canvas and recycles their objects. A pop takes a spare instance or makes
 * a new one, is aged and redrawn in each update, and returns to the spares once its time is up.
 * The whole look is computed from the age, so a reused instance needs no separate reset.
 */
#include "game/ui/BonePop.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace Game {

void BonePop::DeclareFields(eng::FieldList<BonePop>& f) {
    f.Add("popTemplate", &BonePop::popTemplate);
    f.Add("rise", &BonePop::rise);
    f.Add("duration", &BonePop::duration);
}

void BonePop::Pop(glm::vec2 screenPixel) {
    const eng::Canvas* canvas = Object().GetComponentInParent<eng::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    eng::SceneObject* root = TakeSpare();
    if (root)
        root->SetActive(true);
    else
        root = eng::Instantiate(popTemplate, &GetTransform());
    // Pixels become canvas units here: at a scale factor of 2, pixel (400, 600) starts at (200,
    // 300).
    Live pop{eng::Ref<eng::SceneObject>(root), screenPixel / scale, 0.0f};
    // Posing at age 0 now replaces the faded look a reused instance still has.
    Animate(pop);
    m_pops.push_back(pop);
}

void BonePop::Update() {
    const float dt = eng::Time::DeltaTime();
    for (Live& pop : m_pops) {
        pop.age += dt;
        Animate(pop);
        if (pop.age >= duration && pop.root) {
            // Kept off for the next pop: a pop per bone eaten made and
            // destroyed a template instance each time.
            pop.root->SetActive(false);
            m_spare.push_back(pop.root);
        }
    }
    // Also drops pops whose object was destroyed elsewhere.
    std::erase_if(m_pops, [this](const Live& pop) { return pop.age >= duration || !pop.root; });
}

eng::SceneObject* BonePop::TakeSpare() {
    while (!m_spare.empty()) {
        eng::SceneObject* root = m_spare.back().Get();
        m_spare.pop_back();
        if (root) return root;
    }
    return nullptr;
}

void BonePop::Animate(Live& pop) const {
    eng::SceneObject* root = pop.root.Get();
    if (!root) return;
    // A duration of zero or less counts as finished, which avoids dividing by it.
    const float life = duration > 0.0f ? std::clamp(pop.age / duration, 0.0f, 1.0f) : 1.0f;
    if (auto* rect = root->GetComponent<eng::RectTransform>()) {
        rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
        // The rise slows towards the end: at half life OutCubic gives 0.875, so 148.75 of 170
        // units.
        rect->anchoredPosition =
            pop.start + glm::vec2(0.0f, rise * eng::EaseValue(eng::Ease::OutCubic, life));
    }
    const float jump = std::clamp(pop.age / JumpInSeconds, 0.0f, 1.0f);
    root->GetTransform().SetLocalScale(eng::Vec3(0.4f + 0.6f * eng::EaseValue(eng::Ease::OutBack, jump)));
    // Full until a little under half its life, then fading out.
    if (auto* group = root->GetComponent<eng::CanvasGroup>())
        group->alpha = std::clamp((1.0f - life) / 0.55f, 0.0f, 1.0f);

    if (eng::Transform* ring = root->GetTransform().Find("Ring")) {
        // Over its own shorter time the ring grows from 0.5 to 1.8 while fading to nothing.
        const float burst = std::clamp(pop.age / RingSeconds, 0.0f, 1.0f);
        ring->SetLocalScale(eng::Vec3(0.5f + 1.3f * eng::EaseValue(eng::Ease::OutQuad, burst)));
        if (auto* image = ring->Object().GetComponent<eng::UiImage>()) image->color.a = 1.0f - burst;
    }
}

} // namespace Game
