// Baking the game's font (every Latin-1 glyph as a distance field): the
// largest single cost of the first frame.

#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

void BM_BakeDefaultFont(benchmark::State& state) {
    std::ifstream file(eng::DefaultFontPath(), std::ios::binary);
    const std::vector<std::uint8_t> ttf((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
    if (ttf.empty()) {
        state.SkipWithError("the default font is not installed");
        return;
    }
    for (auto _ : state) {
        eng::FontAtlas atlas;
        std::string error;
        if (!atlas.Bake(ttf, 64.0f, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(atlas.Pixels().data());
    }
}
BENCHMARK(BM_BakeDefaultFont)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
