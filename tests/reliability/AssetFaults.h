#pragma once
// A private copy of the assets folder for one test, and the faults that can
// be done to one of its files: gone, empty, cut short, another kind of file
// under its name, JSON of the wrong shape, a field of the wrong type.

#include <filesystem>
#include <string>
#include <vector>

namespace reliability {

enum class AssetFault { Missing, Empty, Truncated, OtherFileType, WrongJsonShape, FieldOfWrongType };

[[nodiscard]] const char* FaultName(AssetFault fault);
// The faults that make sense for a file: the JSON ones only for .json files.
[[nodiscard]] std::vector<AssetFault> FaultsFor(const std::string& fileName);

// Every file of the project's assets folder, as names relative to it
// ("Sounds/Se/bone_get.wav"), sorted.
[[nodiscard]] std::vector<std::string> ShippedAssetFiles();
// "Sounds/Se/bone_get.wav" -> "Sounds/Se/bone_get", as the game names it.
[[nodiscard]] std::string ResourcePathOf(const std::string& fileName);

class AssetCopy {
public:
    // Copies the project's assets folder into a fresh temporary folder.
    AssetCopy();
    ~AssetCopy();
    AssetCopy(const AssetCopy&) = delete;
    AssetCopy& operator=(const AssetCopy&) = delete;

    [[nodiscard]] std::string Root() const { return m_root.string(); }
    [[nodiscard]] std::filesystem::path PathOf(const std::string& fileName) const {
        return m_root / fileName;
    }

    // Does `fault` to the copy's file; returns a short description of what was done.
    std::string Apply(const std::string& fileName, AssetFault fault);
    void Write(const std::string& fileName, const std::string& bytes);
    [[nodiscard]] std::string Read(const std::string& fileName) const;

private:
    std::filesystem::path m_root;
};

} // namespace reliability
