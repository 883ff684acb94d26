/*
 * Damages one file at a time in a throwaway copy of the assets, leaving the shipped folder
 * untouched. A test lists the shipped files, asks which faults suit each, then builds a copy and
 * applies one fault to it before starting the game on that folder. Faults work on the file as it
 * stands in the copy, through the same read and write helpers, and failures there throw, so a
 * fault that could not be made is not mistaken for a result.
 */
#include "AssetFaults.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace reliability {
namespace fs = std::filesystem;
namespace {

const fs::path kShippedAssets = fs::path(RUNNER_SOURCE_DIR) / "assets";

std::string Extension(const std::string& fileName) {
    return fs::path(fileName).extension().string();
}

// Bytes of a shipped file of another kind than `fileName`'s.
std::string OtherKindOfFile(const std::string& fileName, const AssetCopy& copy) {
    const std::string ext = Extension(fileName);
    // A .png gets sound bytes and everything else, JSON included, gets picture bytes. Both donors
    // are read from the copy, so they must still be there.
    const std::string other = ext == ".png" ? "Sounds/Se/bone_get.wav" : "Sprites/UI/Confetti.png";
    return copy.Read(other);
}

// Replaces the first value under a key other than "kind" or "type" by a
// value of another JSON type; returns the key, or "" when there was none.
std::string BreakFirstField(nlohmann::json& node) {
    // Goes depth first. nlohmann::json keeps object keys sorted, so "first" means alphabetical,
    // not file order. For {"kind": "x", "size": [{"type": "a", "w": 2}]} it skips "kind", enters
    // "size", skips "type", turns 2 into text and returns "size/[0]/w".
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "kind" || it.key() == "type") continue;
            nlohmann::json& value = it.value();
            if (value.is_object() || value.is_array()) {
                if (!value.empty()) {
                    const std::string inner = BreakFirstField(value);
                    if (!inner.empty()) return it.key() + "/" + inner;
                }
                // Reached when the container is empty or nothing inside could be changed, as with
                // [1, 2], whose items have no keys: the whole container becomes a number.
                value = 7;
            } else if (value.is_string()) {
                value = 12345;
            } else {
                // Numbers, booleans and null end up here.
                value = "not a number";
            }
            return it.key();
        }
    } else if (node.is_array()) {
        for (auto& item : node) {
            const std::string inner = BreakFirstField(item);
            if (!inner.empty()) return "[0]/" + inner;
        }
    }
    return "";
}

} // namespace

// These names become part of the parameterised test names, so they must stay plain letters.
const char* FaultName(AssetFault fault) {
    switch (fault) {
    case AssetFault::Missing:
        return "Missing";
    case AssetFault::Empty:
        return "Empty";
    case AssetFault::Truncated:
        return "Truncated";
    case AssetFault::OtherFileType:
        return "OtherFileType";
    case AssetFault::WrongJsonShape:
        return "WrongJsonShape";
    case AssetFault::FieldOfWrongType:
        return "FieldOfWrongType";
    }
    return "?";
}

std::vector<AssetFault> FaultsFor(const std::string& fileName) {
    std::vector<AssetFault> faults{AssetFault::Missing, AssetFault::Empty, AssetFault::Truncated,
                                   AssetFault::OtherFileType};
    // FieldOfWrongType parses the file before changing it, so it would throw on content that is
    // not JSON.
    if (Extension(fileName) == ".json") {
        faults.push_back(AssetFault::WrongJsonShape);
        faults.push_back(AssetFault::FieldOfWrongType);
    }
    return faults;
}

std::vector<std::string> ShippedAssetFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kShippedAssets))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), kShippedAssets).generic_string());
    // Directory iteration has no fixed order; sorting keeps the list the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ResourcePathOf(const std::string& fileName) {
    const fs::path p(fileName);
    // Only the last extension goes, and a file at the top level, such as "GameParameter.json",
    // gets no leading slash.
    return (p.parent_path() / p.stem()).generic_string();
}

AssetCopy::AssetCopy() {
    std::string pattern = (fs::temp_directory_path() / "runner-faults-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X's in place, so the string must be
    // writable and holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    fs::copy(kShippedAssets, m_root, fs::copy_options::recursive);
}

AssetCopy::~AssetCopy() {
    std::error_code ec;
    // The error_code form keeps a failed clean-up from throwing out of the destructor.
    fs::remove_all(m_root, ec);
}

void AssetCopy::Write(const std::string& fileName, const std::string& bytes) {
    fs::create_directories(PathOf(fileName).parent_path());
    std::ofstream out(PathOf(fileName), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + PathOf(fileName).string());
}

std::string AssetCopy::Read(const std::string& fileName) const {
    std::ifstream in(PathOf(fileName), std::ios::binary);
    // Throwing keeps a missing file distinct from an empty one, which gives "".
    if (!in) throw std::runtime_error("cannot read " + PathOf(fileName).string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AssetCopy::Apply(const std::string& fileName, AssetFault fault) {
    switch (fault) {
    case AssetFault::Missing:
        fs::remove(PathOf(fileName));
        return "removed";
    case AssetFault::Empty:
        Write(fileName, "");
        return "emptied";
    case AssetFault::Truncated: {
        const std::string bytes = Read(fileName);
        // Integer division rounds down: 5 bytes are cut to 2, and a single byte to none.
        Write(fileName, bytes.substr(0, bytes.size() / 2));
        return "cut to " + std::to_string(bytes.size() / 2) + " of " + std::to_string(bytes.size()) +
               " bytes";
    }
    case AssetFault::OtherFileType:
        Write(fileName, OtherKindOfFile(fileName, *this));
        return "replaced by a file of another kind";
    case AssetFault::WrongJsonShape:
        // This still parses, so it tests the handling of an unexpected top level, not of bad
        // syntax.
        Write(fileName, "[1, 2, 3]\n");
        return "replaced by a JSON array";
    case AssetFault::FieldOfWrongType: {
        nlohmann::json j = nlohmann::json::parse(Read(fileName));
        const std::string key = BreakFirstField(j);
        // The whole file is written out again, so its spacing and key order may change along with
        // the broken field.
        Write(fileName, j.dump(1));
        return "\"" + key + "\" given a value of another type";
    }
    }
    return "";
}

} // namespace reliability
