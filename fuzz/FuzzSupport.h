#pragma once
// Shared by the fuzz targets that need the game's data types: one engine for
// the whole fuzzing process, the game's types registered, silent audio, no
// log echo (printing every rejected input would slow fuzzing to a crawl), and
// a scratch assets folder in which each input is written as a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The engine and the registered types, made on the first call.
void InitGame();

// A temporary folder that links every entry of the real assets folder and
// has an own "Fuzz" folder; it is the resources root after InitGame.
[[nodiscard]] const std::string& ScratchRoot();

// Writes the bytes to "Fuzz/<name>" under the scratch root and drops any
// cached asset loaded from it; returns the resource path ("Fuzz/<stem>").
std::string WriteInput(const std::string& fileName, const std::uint8_t* data, std::size_t size);

// Destroys every scene object and runs one frame, which releases their
// memory, so each input starts from an empty scene.
void ClearScene();

} // namespace fuzz
