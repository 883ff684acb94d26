// Bakes the default font and writes its atlas file: runner_fontatlas OUT.
// The same font file always gives the same bytes.

#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // Exit status 2 means wrong arguments, 1 a failed bake, write or rename.
    if (argc != 2) {
        std::fprintf(stderr, "usage: runner_fontatlas OUT.fontatlas\n");
        return 2;
    }
    eng::FontAtlas atlas;
    std::string error;
    if (!eng::BakeDefaultFont(atlas, &error)) {
        std::fprintf(stderr, "runner_fontatlas: %s\n", error.c_str());
        return 1;
    }
    const std::string bytes = atlas.Serialize();
    // The bytes go to a neighbouring file that takes the final name only in the rename below, so a
    // run that stops before it leaves an existing atlas as it was.
    const std::string temporary = std::string(argv[1]) + ".part";
    {
        // The block around the stream ends before the rename, so its destructor has flushed and
        // closed the file by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "runner_fontatlas: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "runner_fontatlas: cannot replace %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %dx%d atlas, %zu bytes\n", argv[1], atlas.Width(), atlas.Height(), bytes.size());
    return 0;
}
