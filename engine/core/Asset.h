#pragma once
// Assets loaded by resource path: the base type and the two simplest kinds.

#include <string>

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;
    // The asset's kind, for messages and type tests ("AudioClip", "TextAsset").
    [[nodiscard]] virtual std::string TypeName() const = 0;
    // The resource path it was loaded from ("Levels/Level0"), empty when made in code.
    std::string path;
};

// A ".txt" file.
class TextAsset : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override { return "TextAsset"; }
    std::string text;
};

// Tuning data and other plain records saved as JSON over their defaults.
// Derived types declare their fields (see Fields.h) and are registered with
// TypeRegistry::RegisterDataAsset.
class DataAsset : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override;
};

} // namespace eng
