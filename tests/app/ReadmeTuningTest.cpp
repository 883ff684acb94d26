// README's tuning table lists every field GameParameter declares, in the
// order declared, with the default a new asset holds: the header stays the
// one place the fields are described, and README cannot fall behind it.

#include <gtest/gtest.h>

#include "engine/core/Fields.h"
#include "engine/core/ReadableJson.h"
#include "game/common/GameParameter.h"

#include <fstream>
#include <sstream>

namespace {

std::string DefaultShown(const eng::Json& value) {
    if (value.is_object())
        return "(" + std::to_string(value["x"].get<int>()) + ", " + std::to_string(value["y"].get<int>()) +
               ")";
    if (value.is_number_float()) return eng::ShortestFloat(value.get<float>());
    return value.dump();
}

TEST(Readme, TuningTableFollowsTheFieldDeclarations) {
    std::ifstream in(RUNNER_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const Game::GameParameter defaults;
    eng::SaveContext ctx{nullptr};
    std::size_t at = readme.find("## Tuning");
    ASSERT_NE(at, std::string::npos);
    for (const auto& entry : eng::FieldsOf<Game::GameParameter>().Entries()) {
        const std::string row = "| `" + entry.name + "` | " + DefaultShown(entry.save(defaults, ctx)) + " | ";
        const std::size_t found = readme.find(row, at);
        EXPECT_NE(found, std::string::npos) << "README lacks, or has out of order, the row " << row;
        if (found != std::string::npos) at = found;
    }
}

} // namespace
