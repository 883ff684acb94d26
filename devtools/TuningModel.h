#pragma once
// The tuning panel's model: every field of the live GameParameter (the one
// asset the level, the player, the leg chain and the camera rig share), as
// its declaration lists them, with the editor presentation of its design
// (sliders and their ranges, headings). Edits change the live asset, so a
// change reaches each reader the next time it reads the field: at once for
// running speed, steering and shake, at the next level load for the road.
//
// The same model saves the asset back to its file and writes a new asset
// with the defaults.

#include "engine/core/Fields.h"
#include "game/common/GameParameter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devtools {

enum class TuningKind { Float, Int, IntPair, Bool };

struct SliderRange {
    float min = 0;
    float max = 1;
};

struct TuningField {
    std::string name;
    TuningKind kind = TuningKind::Float;
    // The design's slider. It guides the hand only: a value typed in outside it is kept.
    std::optional<SliderRange> slider;
    // The heading label the design writes above the field (UTF-8), or empty.
    std::string heading;
};

// The file name (without extension) a new tuning asset is given.
inline constexpr const char* kNewAssetName = "GameParameter";

class TuningModel {
public:
    explicit TuningModel(std::shared_ptr<Game::GameParameter> live);

    [[nodiscard]] const std::vector<TuningField>& Fields() const { return m_fields; }
    [[nodiscard]] const Game::GameParameter& Live() const { return *m_live; }

    // The field's value as the asset file holds it (a number, or {"x","y"} for a pair).
    [[nodiscard]] eng::Json Value(const std::string& name) const;
    // Sets the field on the live asset; false with `error` for an unknown
    // field or a value of the wrong kind (nothing changes then).
    [[nodiscard]] bool Set(const std::string& name, const eng::Json& value, std::string* error);
    // Whether any field differs from the file last loaded or saved.
    [[nodiscard]] bool Changed() const;

    // Writes the live values to `file` (eng::WriteFileSafely: a temporary file beside it, then renamed over
    // it).
    [[nodiscard]] bool Save(const std::string& file, std::string* error);
    // Reads `file` over the live asset: all its fields or, on any error, none.
    [[nodiscard]] bool Reload(const std::string& file, std::string* error);

    // Writes an asset holding the defaults into `folder`, named "GameParameter.json"
    // or, when that file exists, "GameParameter 1.json", "GameParameter 2.json", ...
    // Returns the file written, or nothing with `error`.
    [[nodiscard]] static std::optional<std::string> WriteNewAsset(const std::string& folder,
                                                                  std::string* error);

private:
    std::shared_ptr<Game::GameParameter> m_live;
    std::vector<TuningField> m_fields;
    eng::Json m_saved;
};

} // namespace devtools
