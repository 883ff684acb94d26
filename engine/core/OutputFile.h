#pragma once
// The one way the program writes a file. The bytes go to a temporary file
// beside the target (same folder, so the rename cannot cross file systems),
// every write is checked, the file is flushed to disk and closed, and only
// then renamed over the target: the previous file survives any failure.
// A target that exists but is not a regular file (a device such as
// /dev/full, a FIFO, a directory) is refused rather than replaced.
// Messages name the path and the system's reason.

#include <string>
#include <string_view>

namespace eng {

// Writes `bytes` as the whole new content of `path`. On failure returns
// false with `error` set, and the target is as it was.
[[nodiscard]] bool WriteFileSafely(const std::string& path, std::string_view bytes, std::string& error);

// A file written in pieces (a recording that grows during a run). Append
// buffers, Flush hands the buffer to the system (a killed process keeps
// what was flushed, in the temporary file), Commit renames the finished
// file over the target. Destroyed without Commit, the temporary file is
// removed and the target is untouched.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path, std::string& error);
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    void Append(std::string_view bytes) { m_buffer.append(bytes); }
    [[nodiscard]] bool Flush(std::string& error);
    [[nodiscard]] bool Commit(std::string& error);
    // The temporary file the pieces go to until Commit.
    [[nodiscard]] const std::string& TemporaryPath() const { return m_temporary; }

private:
    void Abandon();

    std::string m_path;
    std::string m_temporary;
    std::string m_buffer;
    int m_fd = -1;
};

} // namespace eng
