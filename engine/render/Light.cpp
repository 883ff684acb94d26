/*
 * Keeps a light registered with the RenderSystem while it is enabled, and packs its settings into
 * a Lighting value. m_registered guards both directions, so a repeated enable or disable changes
 * nothing. OnDestroy leaves by the same path as OnDisable, which withdraws the pointer that was
 * handed to Add.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void Light::DeclareFields(FieldList<Light>& f) {
    f.Add("color", &Light::color);
    f.Add("intensity", &Light::intensity);
    f.Add("ambientSky", &Light::ambientSky);
    f.Add("ambientGround", &Light::ambientGround);
    f.Add("shadows", &Light::shadows);
    f.Add("shadowStrength", &Light::shadowStrength);
    f.Add("shadowDistance", &Light::shadowDistance);
    f.Add("shadowMapSize", &Light::shadowMapSize);
    f.Add("fogColor", &Light::fogColor);
    f.Add("fogStart", &Light::fogStart);
    f.Add("fogEnd", &Light::fogEnd);
}

Lighting Light::ToLighting() const {
    Lighting l;
    l.direction = GetTransform().Forward();
    // The colours go over as three components; their alpha is dropped.
    l.color = {color.r, color.g, color.b};
    l.intensity = intensity;
    l.ambientSky = {ambientSky.r, ambientSky.g, ambientSky.b};
    l.ambientGround = {ambientGround.r, ambientGround.g, ambientGround.b};
    l.shadows = shadows;
    l.shadowStrength = shadowStrength;
    l.shadowDistance = shadowDistance;
    l.shadowMapSize = shadowMapSize;
    l.fogColor = {fogColor.r, fogColor.g, fogColor.b};
    l.fogStart = fogStart;
    l.fogEnd = fogEnd;
    return l;
}

void Light::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
    m_registered = true;
}

void Light::OnDisable() {
    if (!m_registered) return;
    // The engine may already be gone when a light is disabled, and a missing RenderSystem is
    // skipped instead of created just to leave it.
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

void Light::OnDestroy() {
    OnDisable();
}

} // namespace eng
