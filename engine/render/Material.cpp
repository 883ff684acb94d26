/*
 * Lists the material's fields under the names saved data assets use, so a name changed here no
 * longer matches them.
 */
#include "engine/render/Material.h"

namespace eng {

void Material::DeclareFields(FieldList<Material>& f) {
    f.Add("baseColor", &Material::baseColor);
    f.Add("emission", &Material::emission);
    f.Add("glowColor", &Material::glowColor);
    f.Add("unlit", &Material::unlit);
    f.Add("castsShadows", &Material::castsShadows);
    f.Add("receivesShadows", &Material::receivesShadows);
}

} // namespace eng
