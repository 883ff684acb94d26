// Faults found by the fuzz targets and the fault-injection runs, each kept
// as the smallest case that showed it.

#include "app/GameEventLog.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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
        events.WriteSummary(1, 1);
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

// A PNG whose first IDAT chunk is empty made stb_image offset its null
// pixel buffer by zero (undefined in C; found by fuzz_png). Empty IDAT
// chunks are dropped before decoding: a valid image with one decodes to the
// same pixels, and the fuzzer's input is refused with a message.
TEST(Regression, AnEmptyIdatChunkIsDroppedBeforeDecoding) {
    std::ifstream file(RUNNER_SOURCE_DIR "/assets/CenterCircle.png", std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    std::vector<std::uint8_t> withEmpty(png.begin(), png.begin() + 33); // signature and IHDR
    const std::uint8_t emptyIdat[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    withEmpty.insert(withEmpty.end(), std::begin(emptyIdat), std::end(emptyIdat));
    withEmpty.insert(withEmpty.end(), png.begin() + 33, png.end());
    withEmpty.insert(withEmpty.end() - 12, std::begin(emptyIdat), std::end(emptyIdat)); // and one before IEND

    eng::Image plain;
    eng::Image cleaned;
    std::string error;
    ASSERT_TRUE(eng::DecodeImage(png.data(), png.size(), plain, &error)) << error;
    ASSERT_TRUE(eng::DecodeImage(withEmpty.data(), withEmpty.size(), cleaned, &error)) << error;
    EXPECT_EQ(cleaned.width, plain.width);
    EXPECT_EQ(cleaned.height, plain.height);
    EXPECT_EQ(cleaned.pixels, plain.pixels);

    // The fuzzer's input: a 32x20 header, an empty IDAT, then garbage.
    const std::uint8_t found[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x14, 0x08, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x78, 0x5e, 0x63, 0xfc, 0xff, 0xff, 0x3f,
        0xc3, 0x40, 0x02, 0x26, 0x23, 0x01, 0x06, 0xe8, 0x0e, 0x98, 0x0a, 0x74, 0xcf, 0x27, 0x20, 0xfe,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    eng::Image none;
    error.clear();
    EXPECT_FALSE(eng::DecodeImage(found, sizeof found, none, &error));
    EXPECT_NE(error.find("claims 4294918083 bytes"), std::string::npos) << error; // the garbage after it
}

// Found by fuzz_png: a chunk claiming 1.5 GB in a file of 361 bytes made
// stb_image grow its buffer to 2 GB before finding the data missing; "P5"
// (a grey-map header with no size) decoded as an image of 0 x 0 pixels, and
// a grey map with a ten-digit width overflowed stb_image's integer parser.
// Only PNG is decoded.
TEST(Regression, ImagesThatClaimMissingDataOrAreNotPngAreRefused) {
    std::ifstream file(RUNNER_SOURCE_DIR "/assets/CenterCircle.png", std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 33u);
    std::vector<std::uint8_t> overLong(png.begin(), png.begin() + 33); // signature and IHDR
    const std::uint8_t idatHeader[8] = {0x5c, 0x6a, 0xb9, 0x11, 'I', 'D', 'A', 'T'};
    overLong.insert(overLong.end(), std::begin(idatHeader), std::end(idatHeader));
    overLong.insert(overLong.end(), png.begin() + 41, png.end());
    const std::vector<std::uint8_t> headerOnly(overLong.begin(),
                                               overLong.begin() + 41); // the file ends there
    std::vector<std::uint8_t> afterEnd = png;                          // what follows IEND is never read
    afterEnd.insert(afterEnd.end(), std::begin(idatHeader), std::end(idatHeader));
    const std::string greyMap = "P5";
    const std::string wideGreyMap = "P6 11111111111111111111 1 255\n";

    struct Case {
        const char* name;
        const std::uint8_t* data;
        std::size_t size;
        const char* error; // nullptr: decodes
    };
    const Case cases[] = {
        {"over-long IDAT", overLong.data(), overLong.size(),
         "claims 1550498065 bytes, more than the data has"},
        {"over-long IDAT, nothing after its header", headerOnly.data(), headerOnly.size(),
         "claims 1550498065 bytes, more than the data has"},
        {"over-long chunk after IEND", afterEnd.data(), afterEnd.size(), nullptr},
        {"grey map of no size", reinterpret_cast<const std::uint8_t*>(greyMap.data()), greyMap.size(),
         "not a PNG image"},
        {"grey map of a ten-digit width", reinterpret_cast<const std::uint8_t*>(wideGreyMap.data()),
         wideGreyMap.size(), "not a PNG image"},
    };
    for (const Case& c : cases) {
        eng::Image image;
        std::string error;
        const bool decoded = eng::DecodeImage(c.data, c.size, image, &error);
        if (c.error == nullptr) {
            EXPECT_TRUE(decoded) << c.name << ": " << error;
            EXPECT_FALSE(image.IsEmpty()) << c.name;
        } else {
            EXPECT_FALSE(decoded) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            EXPECT_TRUE(image.pixels.empty()) << c.name;
        }
    }
}

// 18 bytes that stb_image read as a 1279 x 65375 picture (found by fuzz_png
// as a timeout: 334 MB decoded, then mipmapped); now refused as not a PNG. A
// PNG header can claim as much: images over 8192 pixels a side or 16 million
// pixels are refused before decoding.
TEST(Regression, AHeaderClaimingAHugeImageIsRefusedBeforeDecoding) {
    const std::uint8_t found[] = {0x89, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00,
                                  0xff, 0xff, 0xff, 0xff, 0x04, 0x5f, 0xff, 0x10, 0x21};
    const std::uint8_t hugePng[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                    13,   'I',  'H', 'D', 'R',  0,    0,    0x27, 0x10, 0, 0,
                                    0x27, 0x10, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    eng::Image image;
    std::string error;
    EXPECT_FALSE(eng::DecodeImage(found, sizeof found, image, &error));
    EXPECT_NE(error.find("not a PNG image"), std::string::npos) << error;
    EXPECT_FALSE(eng::DecodeImage(hugePng, sizeof hugePng, image, &error));
    EXPECT_NE(error.find("image of 10000x10000 is too large"), std::string::npos) << error;
    EXPECT_TRUE(image.pixels.empty());
}

} // namespace
} // namespace reliability
