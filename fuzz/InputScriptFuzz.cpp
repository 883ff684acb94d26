// Input scripts (`--input FILE`): a bad line is refused naming the line; an
// accepted script is in frame order, has finite coordinates, and what the
// recorder writes for it reads back the same.

#include "engine/input/InputScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::InputScriptResult result = eng::ParseInputScript(text, "fuzz.txt");
    if (!result.ok) {
        if (result.error.rfind("fuzz.txt:", 0) != 0 || !result.events.empty()) std::abort();
        return 0;
    }
    std::string written;
    for (std::size_t i = 0; i < result.events.size(); ++i) {
        const eng::PointerEvent& e = result.events[i];
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        if (i > 0 && result.events[i - 1].frame > e.frame) std::abort();
        written += eng::FormatPointerEvent(e);
    }
    const eng::InputScriptResult reread = eng::ParseInputScript(written, "written.txt");
    if (!reread.ok || reread.events.size() != result.events.size()) std::abort();
    for (std::size_t i = 0; i < result.events.size(); ++i)
        if (reread.events[i].frame != result.events[i].frame ||
            reread.events[i].action != result.events[i].action)
            std::abort();
    return 0;
}
