// runner_sprites ASSETS_DIR: draws every sprite of the game into the assets
// folder (see Sprites.cpp for the list) and prints what it wrote.
// runner_sprites --sheet FILE.png: all of them side by side on a coloured
// background, for looking at them.

#include "tools/sprites/Sprites.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int WriteSprites(const std::filesystem::path& root) {
    int failures = 0;
    for (const sprites::SpriteFile& file : sprites::DrawAllSprites()) {
        const std::filesystem::path out = root / file.path;
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        std::string error;
        if (!file.picture.SavePng(out.string(), &error)) {
            std::fprintf(stderr, "runner_sprites: %s: %s\n", out.string().c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::printf("%s (%dx%d)\n", out.string().c_str(), file.picture.Width(), file.picture.Height());
    }
    const glm::vec2 hot = sprites::HandHotSpot();
    std::printf("hand hot spot (\"center\" of CursorSetting): [%.3f, %.3f]\n", hot.x, hot.y);
    return failures == 0 ? 0 : 1;
}

int WriteSheet(const std::string& path) {
    const std::vector<sprites::SpriteFile> files = sprites::DrawAllSprites();
    constexpr int pad = 16;
    int width = pad;
    int height = 0;
    for (const auto& f : files) {
        width += f.picture.Width() + pad;
        height = std::max(height, f.picture.Height());
    }
    eng::raster::Raster sheet(width, height + 2 * pad);
    // Half on a light, half on a dark background, to judge both.
    sheet.Fill([&](glm::vec2 p) { return p.y < (height + 2.0f * pad) * 0.5f ? -1.0f : 1.0f; },
               eng::raster::Hex(0x8fd3ff), 0.01f);
    sheet.Fill([&](glm::vec2 p) { return p.y >= (height + 2.0f * pad) * 0.5f ? -1.0f : 1.0f; },
               eng::raster::Hex(0x30355a), 0.01f);
    int x = pad;
    for (const auto& f : files) {
        sheet.DrawOver(f.picture, x, pad);
        x += f.picture.Width() + pad;
    }
    std::string error;
    if (!sheet.SavePng(path, &error)) {
        std::fprintf(stderr, "runner_sprites: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sheet") return WriteSheet(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: runner_sprites ASSETS_DIR | --sheet FILE.png\n");
        return 2;
    }
    return WriteSprites(argv[1]);
}
