/*
 * Reads a whole file into memory after checking its type and size, with a cap that depends on the
 * kind of file. ReadInputFile checks the path, opens it, checks the open descriptor again and then
 * reads in blocks, counting bytes against the cap as it goes. Each refusal goes through one lambda
 * that sets the error text and returns nothing; on success the error string is left untouched.
 */
#include "engine/core/InputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// "8 MB (8388608 bytes)"; the caps are whole megabytes.
std::string CapText(std::uint64_t bytes) {
    // Whole-number division: a cap that is not a multiple of kMiB would be shown rounded down.
    return std::to_string(bytes / kMiB) + " MB (" + std::to_string(bytes) + " bytes)";
}

const char* SpecialFileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

std::uint64_t MaxInputFileSize(InputFileKind kind) {
    switch (kind) {
    case InputFileKind::LevelText:
        return 8 * kMiB;
    case InputFileKind::InputScript:
        return 64 * kMiB;
    case InputFileKind::JsonFile:
        return 64 * kMiB;
    case InputFileKind::Image:
        return 64 * kMiB;
    case InputFileKind::Sound:
        return 64 * kMiB;
    case InputFileKind::Font:
        return 32 * kMiB;
    case InputFileKind::Other:
        return 64 * kMiB;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return 64 * kMiB;
}

const char* InputFileKindName(InputFileKind kind) {
    switch (kind) {
    case InputFileKind::LevelText:
        return "a level text";
    case InputFileKind::InputScript:
        return "an input script";
    case InputFileKind::JsonFile:
        return "a JSON file";
    case InputFileKind::Image:
        return "an image";
    case InputFileKind::Sound:
        return "a sound";
    case InputFileKind::Font:
        return "a font";
    case InputFileKind::Other:
        return "a file";
    }
    return "a file";
}

// The comparison is case-sensitive, so "a.PNG" is Other. InputScript is never returned here: a
// ".txt" name counts as LevelText, with its smaller cap, and a caller reading a script must pass
// the kind itself.
InputFileKind InputFileKindOf(std::string_view fileName) {
    if (EndsWith(fileName, ".json")) return InputFileKind::JsonFile;
    if (EndsWith(fileName, ".txt")) return InputFileKind::LevelText;
    if (EndsWith(fileName, ".png") || EndsWith(fileName, ".jpg")) return InputFileKind::Image;
    if (EndsWith(fileName, ".ogg") || EndsWith(fileName, ".wav")) return InputFileKind::Sound;
    if (EndsWith(fileName, ".ttf") || EndsWith(fileName, ".otf")) return InputFileKind::Font;
    return InputFileKind::Other;
}

bool InputFileMissing(const std::string& path) {
    // ENOTDIR means that a parent part of the path is not a directory, so nothing can exist there.
    // Other failures, such as a denied permission, do not count as missing.
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::optional<std::string> ReadInputFile(const std::string& path, InputFileKind kind, std::string& error) {
    const std::uint64_t cap = MaxInputFileSize(kind);
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        error = path + ": " + why;
        return std::nullopt;
    };
    struct stat info {};
    // Checked before opening, because merely opening a device can have effects. stat follows
    // symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(std::string("is ") + SpecialFileKind(info.st_mode) + ", not a regular file");
    // Non-blocking, in case the path was swapped for a FIFO since the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    // Closes the descriptor on each return below, and also if growing the string throws.
    struct CloseOnExit {
        int fd;
        ~CloseOnExit() { ::close(fd); }
    } closer{fd};
    // Asks about the opened file itself, so from here on the type and size belong to what is read,
    // even if the path now names something else.
    if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(std::string("is ") + SpecialFileKind(info.st_mode) + ", not a regular file");
    const auto tooLarge = [&](std::uint64_t size) {
        return refuse("is " + std::to_string(size) + " bytes or more; " + InputFileKindName(kind) +
                      " may be at most " + CapText(cap));
    };
    // Must come before the reserve below, which allocates as much as the reported size.
    if (static_cast<std::uint64_t>(info.st_size) > cap)
        return tooLarge(static_cast<std::uint64_t>(info.st_size));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        // May return fewer bytes than asked for; only 0 means the end of the file.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            return refuse(std::strerror(errno));
        }
        if (got == 0) break;
        // A file that grows while it is read stops at the cap all the same.
        if (bytes.size() + static_cast<std::size_t>(got) > cap)
            return tooLarge(bytes.size() + static_cast<std::size_t>(got));
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace eng
