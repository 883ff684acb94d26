// Faults found by the fuzz targets and the fault-injection runs, each kept
// as the smallest case that showed it.

#include "app/GameEventLog.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace reliability {
namespace {

// A JSON syntax error quotes the bytes it stopped at; from a PNG read as
// JSON those are not UTF-8. The event log's error line used to throw on
// them, out of Log::Error and into whatever was loading: the real error was
// lost and the load that reported it failed with "invalid UTF-8 byte".
TEST(Regression, AnErrorQuotingBytesThatAreNotUtf8IsLoggedAsOneValidLine) {
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* out = ::open_memstream(&buffer, &size);
    {
        app::GameEventLog events(out);
        EXPECT_NO_THROW(eng::Log::Error("could not load Prefabs/Player.json: last read: '\x89PNG\xff'"));
        events.WriteSummary(1);
    }
    std::fclose(out);
    std::istringstream lines(std::string(buffer, size));
    std::free(buffer);

    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json error = nlohmann::json::parse(line);
    EXPECT_EQ(error["event"], "error");
    EXPECT_EQ(error["message"],
              "could not load Prefabs/Player.json: last read: '\xEF\xBF\xBDPNG\xEF\xBF\xBD'");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line)["errors"], 1);
}

} // namespace
} // namespace reliability
