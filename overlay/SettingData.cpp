/*
 * Ties every public setting to a string key. The keys match the member names letter for letter,
 * including the capital in DisplayType and the spelling of tapedHand; being separate strings, they
 * do not follow when a member is renamed.
 */
#include "overlay/SettingData.h"

#include "engine/ui/Sprite.h"

namespace Lumo {

void SettingData::DeclareFields(eng::FieldList<SettingData>& f) {
    f.Add("normalHand", &SettingData::normalHand);
    f.Add("tapedHand", &SettingData::tapedHand);
    f.Add("DisplayType", &SettingData::DisplayType);
    f.Add("smooth", &SettingData::smooth);
    f.Add("scale", &SettingData::scale);
    f.Add("angle", &SettingData::angle);
    f.Add("flip", &SettingData::flip);
    f.Add("centerAdjustment", &SettingData::centerAdjustment);
    f.Add("center", &SettingData::center);
    f.Add("fadeInSpeed", &SettingData::fadeInSpeed);
    f.Add("fadeOutSpeed", &SettingData::fadeOutSpeed);
    f.Add("delayInSpeed", &SettingData::delayInSpeed);
    f.Add("delayOutSpeed", &SettingData::delayOutSpeed);
    f.Add("backToCenter", &SettingData::backToCenter);
}

} // namespace Lumo
