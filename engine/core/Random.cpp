#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace eng {
namespace {

struct RandomState {
    std::mt19937_64 engine{0x5eed5eedULL};
    Random::Source source = nullptr;
    void* context = nullptr;
};

RandomState& SharedRandomState() {
    static RandomState state;
    return state;
}

constexpr std::uint64_t kFloatSteps = (1ULL << 24) - 1;

} // namespace

float Random::Value() {
    auto& s = SharedRandomState();
    if (s.source) return s.source(s.context);
    // 24 random bits over 2^24 - 1 gives an even grid that includes both 0 and 1.
    std::uint64_t bits = s.engine() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(kFloatSteps));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    auto& s = SharedRandomState();
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    if (s.source) {
        // Scripted draws: map [0, 1] onto the span, keeping b itself out of reach.
        double v = static_cast<double>(s.source(s.context));
        if (!(v >= 0.0)) v = 0.0;
        auto k = static_cast<std::uint64_t>(std::floor(v * static_cast<double>(span)));
        if (k >= span) k = span - 1;
        return static_cast<int>(a + static_cast<std::int64_t>(k));
    }
    std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
    return static_cast<int>(a + static_cast<std::int64_t>(dist(s.engine)));
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

bool Random::Chance(float p) {
    return Value() < p;
}

void Random::Seed(std::uint64_t seed) {
    SharedRandomState().engine.seed(seed);
}

void Random::SeedFromEntropy() {
    std::random_device device;
    std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    SharedRandomState().engine.seed(seed);
}

void Random::SetSource(Source source, void* context) {
    SharedRandomState().source = source;
    SharedRandomState().context = context;
}

void Random::ClearSource() {
    SetSource(nullptr, nullptr);
}

} // namespace eng
