// GameParameter, the game's one tuning file, with values no designer should
// ship: the ones the game checks are turned down with an error naming the
// field; every field at zero, negative and huge values leaves the run sound
// (no sanitizer report, no crash, the runner's own exit status).

#include "AssetFaults.h"
#include "GameRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace reliability {
namespace {

using ::testing::HasSubstr;

// A generated level (level 1): generation reads most of the fields.
const std::vector<std::string> kGeneratedLevel = {"--frames", "120",       "--level", "1",
                                                  "--input",  kLane2Input, "--seed",  "1"};
// The events level: steering, eating, climbing, the crash and its camera shake.
const std::vector<std::string> kEventsRun = {"--frames", "170",       "--level-text", kEventsLevel,
                                             "--input",  kLane2Input, "--seed",       "1"};

void SetField(AssetCopy& copy, const std::string& field, const nlohmann::json& value) {
    nlohmann::json parameter = nlohmann::json::parse(copy.Read("GameParameter.json"));
    parameter["fields"][field] = value;
    copy.Write("GameParameter.json", parameter.dump(1));
}

struct CheckedValue {
    std::string field;
    std::string value;
};

void PrintTo(const CheckedValue& c, std::ostream* out) {
    *out << c.field << " = " << c.value;
}

class CheckedParameterTest : public ::testing::TestWithParam<CheckedValue> {};

// The level cannot be built with these: one error says which field is wrong,
// and no level is played.
TEST_P(CheckedParameterTest, IsTurnedDownNamingTheField) {
    const CheckedValue& c = GetParam();
    AssetCopy copy;
    SetField(copy, c.field, nlohmann::json::parse(c.value));
    const GameRun run = RunGame(copy.Root(), kGeneratedLevel);
    SCOPED_TRACE(run.Describe());
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.Errors().empty());
    EXPECT_THAT(run.Errors().front(), HasSubstr(c.field));
    EXPECT_LE(run.Errors().size(), 2u);
    EXPECT_EQ(run.Count("game_started"), 0);
}

INSTANTIATE_TEST_SUITE_P(GameParameter, CheckedParameterTest,
                         ::testing::Values(CheckedValue{"BlockSize", "0"}, CheckedValue{"BlockSize", "-1.6"},
                                           CheckedValue{"SegmentLengthRange", R"({"x": 15, "y": 5})"},
                                           CheckedValue{"SegmentLengthRange", R"({"x": 0, "y": 0})"},
                                           CheckedValue{"ElevationHeightRange", R"({"x": 5, "y": 1})"}));

// Zero, negative and huge values of one field, as its JSON type allows.
std::vector<nlohmann::json> ExtremesLike(const nlohmann::json& shipped) {
    if (shipped.is_object()) // an IntPair
        return {{{"x", 0}, {"y", 0}}, {{"x", -5}, {"y", -1}}, {{"x", 1}, {"y", 2147483647}}};
    if (shipped.is_number_integer()) return {0, -1, 2147483647};
    return {0.0, -1.0, 1e30};
}

std::vector<std::string> ShippedFields() {
    AssetCopy copy;
    std::vector<std::string> names;
    const nlohmann::json parameter = nlohmann::json::parse(copy.Read("GameParameter.json"));
    for (const auto& [name, value] : parameter["fields"].items())
        names.push_back(name);
    return names;
}

class ParameterSweepTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ParameterSweepTest, ExtremeValuesLeaveTheRunSound) {
    const std::string& field = GetParam();
    AssetCopy copy;
    const nlohmann::json shipped = nlohmann::json::parse(copy.Read("GameParameter.json"))["fields"][field];
    for (const nlohmann::json& value : ExtremesLike(shipped)) {
        SetField(copy, field, value);
        for (const auto* args : {&kGeneratedLevel, &kEventsRun}) {
            const GameRun run = RunGame(copy.Root(), *args);
            SCOPED_TRACE(field + " = " + value.dump() +
                         (args == &kEventsRun ? " (events level)" : " (level 1)") + ": " + run.Describe());
            if (run.exitStatus == 0) {
                EXPECT_FALSE(run.Summary().is_null());
            } else {
                // Only the level text built at start may be refused, with the runner's message.
                EXPECT_EQ(args, &kEventsRun);
                EXPECT_EQ(run.exitStatus, 1);
                EXPECT_THAT(run.stderrText, HasSubstr("runner: the level text"));
            }
        }
    }
}

std::string FieldName(const ::testing::TestParamInfo<std::string>& field) {
    return field.param;
}

INSTANTIATE_TEST_SUITE_P(GameParameter, ParameterSweepTest, ::testing::ValuesIn(ShippedFields()), FieldName);

} // namespace
} // namespace reliability
