/*
 * Edits one shared GameParameter through the engine's field list, so a field is read, written and
 * compared as JSON under its declared name. The constructor builds the panel's rows and takes a
 * JSON snapshot of the live values. Set changes the live object but not the snapshot, which is how
 * Changed can tell that something is unsaved; Save and Reload renew the snapshot, and only after
 * they succeed.
 */
#include "devtools/TuningModel.h"

#include "engine/core/DataAssetReload.h"
#include "engine/core/EngineError.h"
#include "engine/core/OutputFile.h"
#include "engine/core/ReadableJson.h"
#include "engine/core/Template.h"

#include <filesystem>

namespace devtools {
namespace {

using Game::GameParameter;

// The editor presentation of the design: two sliders, four headings.
struct Presentation {
    const char* field;
    std::optional<SliderRange> slider;
    const char* heading;
};
// Matched by exact field name in the constructor. A field without an entry here gets no slider and
// an empty heading, and an entry that matches no field has no effect.
const Presentation kPresentation[] = {
    {"AnimationSpeedReductionModifier", SliderRange{0.01f, 1.0f}, ""},
    {"ElevatePercentage", SliderRange{0.0f, 1.0f}, ""},
    {"ShakeStrength", std::nullopt, "揺れの強さ"},
    {"ShakeTime", std::nullopt, "揺れの停止時間 (秒）"},
    {"ShakeCount", std::nullopt, "揺れの回数"},
    {"PlayerAnimRunBaseSpeed", std::nullopt, "無視"},
};

// Judged from the JSON a field saves as, not from its C++ type; whatever is not an object, a
// boolean or an integer falls through to Float.
TuningKind KindOf(const eng::Json& value) {
    if (value.is_object()) return TuningKind::IntPair;
    if (value.is_boolean()) return TuningKind::Bool;
    return value.is_number_integer() ? TuningKind::Int : TuningKind::Float;
}

bool WriteFile(const std::string& file, const std::string& text, std::string* error) {
    std::string why;
    if (eng::WriteFileSafely(file, text, why)) return true;
    if (error) *error = why;
    return false;
}

eng::Json FieldsOf(const GameParameter& p) {
    eng::SaveContext ctx{nullptr};
    return eng::FieldsOf<GameParameter>().Save(p, ctx);
}

} // namespace

TuningModel::TuningModel(std::shared_ptr<GameParameter> live) : m_live(std::move(live)) {
    if (!m_live) throw eng::EngineError("the tuning panel needs a GameParameter");
    // Must come before the loop, which reads each field's kind out of this snapshot.
    m_saved = FieldsOf(*m_live);
    for (const auto& entry : eng::FieldsOf<GameParameter>().Entries()) {
        TuningField field;
        field.name = entry.name;
        field.kind = KindOf(m_saved[entry.name]);
        for (const Presentation& p : kPresentation) {
            if (field.name != p.field) continue;
            field.slider = p.slider;
            field.heading = p.heading;
        }
        m_fields.push_back(field);
    }
}

eng::Json TuningModel::Value(const std::string& name) const {
    const auto* entry = eng::FieldsOf<GameParameter>().Find(name);
    if (!entry) return nullptr;
    eng::SaveContext ctx{nullptr};
    return entry->save(*m_live, ctx);
}

bool TuningModel::Set(const std::string& name, const eng::Json& value, std::string* error) {
    const auto* entry = eng::FieldsOf<GameParameter>().Find(name);
    if (!entry) {
        if (error) *error = "no tuning field \"" + name + "\"";
        return false;
    }
    // Loaded into a copy first: a value of the wrong kind changes nothing.
    GameParameter copy = *m_live;
    try {
        const std::string where = "tuning panel";
        eng::LoadContext ctx{where, nullptr, nullptr};
        // A throw here skips the assignment further down. That assignment writes into the shared
        // object instead of swapping the pointer, so the other holders see the edit.
        entry->load(copy, value, ctx);
    } catch (const std::exception& e) {
        if (error) *error = name + ": " + e.what();
        return false;
    }
    *m_live = copy;
    return true;
}

bool TuningModel::Changed() const {
    // Compares values, so setting a field back to what was saved makes this false again.
    return FieldsOf(*m_live) != m_saved;
}

bool TuningModel::Save(const std::string& file, std::string* error) {
    const std::string text = eng::ReadableJson(eng::SaveDataAsset(*m_live)) + "\n";
    // Returning here keeps the old snapshot, so after a failed write the edits still count as
    // unsaved.
    if (!WriteFile(file, text, error)) return false;
    m_saved = FieldsOf(*m_live);
    return true;
}

bool TuningModel::Reload(const std::string& file, std::string* error) {
    if (!eng::ReloadDataAsset(*m_live, file, error)) return false;
    m_saved = FieldsOf(*m_live);
    return true;
}

std::optional<std::string> TuningModel::WriteNewAsset(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    fs::path file = fs::path(folder) / (std::string(kNewAssetName) + ".json");
    // Each pass sets the name that the next check tests: with the plain name and number 1 taken,
    // the loop ends on "GameParameter 2.json".
    for (int n = 1; fs::exists(file); ++n)
        file = fs::path(folder) / (std::string(kNewAssetName) + " " + std::to_string(n) + ".json");
    const GameParameter defaults;
    const std::string text = eng::ReadableJson(eng::SaveDataAsset(defaults)) + "\n";
    if (!WriteFile(file.string(), text, error)) return std::nullopt;
    return file.string();
}

} // namespace devtools
