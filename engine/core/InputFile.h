#pragma once
// The one way the program reads a file from outside (a level text, an input
// script, a template, an image, a sound). Only regular files are read: a
// directory, a FIFO or a device is refused with a message naming it, and a
// FIFO is opened without blocking so that nothing waits for a writer. Each
// kind of file has a size cap, stated in the message that refuses a larger
// one, so that no input makes the program read until memory runs out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class InputFileKind { LevelText, InputScript, JsonFile, Image, Sound, Font, Other };

// The largest file of a kind, in bytes.
[[nodiscard]] std::uint64_t MaxInputFileSize(InputFileKind kind);
// "a level text", "an input script", ...
[[nodiscard]] const char* InputFileKindName(InputFileKind kind);
// The kind a resource file is by its extension (".json", ".png", ".ogg", ...).
[[nodiscard]] InputFileKind InputFileKindOf(std::string_view fileName);

// The whole content of `path`, or nothing with `error` set ("<path>: <why>").
[[nodiscard]] std::optional<std::string> ReadInputFile(const std::string& path, InputFileKind kind,
                                                       std::string& error);

// Whether `path` does not exist at all (as opposed to existing and being refused).
[[nodiscard]] bool InputFileMissing(const std::string& path);

} // namespace eng
