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

// The 128-bit product of a and b as its high and low halves, from 32-bit
// parts (no 128-bit integer type on every target).
void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
    const std::uint64_t aLow = a & 0xffffffffu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffffu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffffu) + (highLow & 0xffffffffu);
    low = (middle << 32) | (lowLow & 0xffffffffu);
    high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

// An even draw from [0, span), span > 0: Lemire's multiply and reject. Spelled
// out because std::uniform_int_distribution's algorithm is the standard
// library's own (libc++ on phones and in the browser build draws other numbers
// than libstdc++ from the same engine), and a seed must give the same levels
// everywhere. These are libstdc++'s steps, so Linux runs draw as before.
std::uint64_t DrawBelow(std::mt19937_64& engine, std::uint64_t span) {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    Multiply64(engine(), span, high, low);
    if (low < span) {
        const std::uint64_t threshold = (0 - span) % span;
        while (low < threshold)
            Multiply64(engine(), span, high, low);
    }
    return high;
}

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
    return static_cast<int>(a + static_cast<std::int64_t>(DrawBelow(s.engine, span)));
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
