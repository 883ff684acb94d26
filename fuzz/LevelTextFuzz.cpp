// Level texts: the reader with the shipped parameters and with edge-case
// ones (a BlockSize of 0, negative or not a number; no lanes, negative lane
// counts), and, for texts the reader accepts, building the level into the
// scene as `--level-text` does.

#include "fuzz/FuzzSupport.h"

#include "engine/core/Engine.h"
#include "game/level/LevelAuthoring.h"
#include "game/level/LevelText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

struct Parameters {
    float blockSize = 1.6f;
    int horizontalBlockCount = 4;
};

constexpr Parameters kShipped{1.6f, 4};
const Parameters kEdgeCases[] = {
    {0.0f, 4},
    {-1.6f, 4},
    {0.4f, 4},
    {std::numeric_limits<float>::quiet_NaN(), 4},
    {std::numeric_limits<float>::infinity(), 4},
    {1e30f, 4},
    {1.6f, 0},
    {1.6f, -3},
    {1.6f, std::numeric_limits<int>::min()},
    {1.6f, std::numeric_limits<int>::max()},
    {2147483647.0f, 1},
};

// Building the road costs per row and per object; larger texts only repeat
// what smaller ones reach.
constexpr int kMaxRowsToBuild = 400;
constexpr std::size_t kMaxObjectsToBuild = 400;

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckResult(const Game::LevelTextResult& result) {
    if (!result.Ok()) {
        Check(result.errorLine >= 0);
        return;
    }
    const Game::LevelTextLayout& layout = result.layout;
    Check(layout.totalDistance >= 1);
    Check(!layout.segments.empty());
    for (const auto& segment : layout.segments)
        Check(segment.StartDistance <= segment.EndDistance);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const Game::LevelTextResult shipped =
        Game::ReadLevelText(text, kShipped.blockSize, kShipped.horizontalBlockCount);
    CheckResult(shipped);
    const Parameters& edge = kEdgeCases[size % std::size(kEdgeCases)];
    CheckResult(Game::ReadLevelText(text, edge.blockSize, edge.horizontalBlockCount));

    if (!shipped.Ok() || shipped.layout.totalDistance > kMaxRowsToBuild ||
        shipped.layout.objects.size() > kMaxObjectsToBuild)
        return 0;
    fuzz::InitGame();
    Game::BuildLevelFromText(text, "Fuzz/Level.txt", nullptr);
    fuzz::ClearScene();
    return 0;
}
