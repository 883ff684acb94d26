/*
 * Builds a file's new content under a temporary name and puts it in place with a rename. Open
 * checks the target and creates the temporary file, Append gathers bytes in memory, Flush writes
 * them out, and Commit flushes, syncs, closes and renames. The descriptor and the temporary name
 * say what is still owed: while either is set, Abandon has something to close or delete.
 * WriteFileSafely runs the whole sequence for content that is already complete.
 */
#include "engine/core/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

std::string Reason(int code) {
    return std::strerror(code);
}

const char* KindOfSpecialFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Refuses a target that exists and is not a regular file.
bool TargetIsWritable(const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Nothing there yet is fine. A missing folder gives ENOENT too, and is reported later when
        // the temporary file cannot be created.
        if (errno == ENOENT) return true;
        error = "cannot write \"" + path + "\": " + Reason(errno);
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    error = "cannot write \"" + path + "\": it is " + std::string(KindOfSpecialFile(info.st_mode)) +
            ", not a regular file";
    return false;
}

// write may take fewer bytes than asked: if 4 of 10 go out, the loop goes round again with the
// other 6. On failure `code` holds the errno value for the caller's message.
bool WriteAll(int fd, std::string_view bytes, int& code) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            code = errno;
            return false;
        }
        // Without progress the loop would never end, so this is reported as a full disk.
        if (written == 0) {
            code = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a new temporary file beside `path`; -1 with `error` set on failure.
int CreateTemporary(const std::string& path, std::string& temporary, std::string& error) {
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // For "data/out.json" this gives "data/.out.json.XXXXXX"; a bare "out.json" uses the folder
    // ".".
    std::string pattern =
        (std::filesystem::path(folder) / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X characters in place, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write \"" + path + "\": " + Reason(errno);
        return -1;
    }
    // mkstemp makes the file 0600; a written file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    temporary = name.data();
    return fd;
}

} // namespace

bool WriteFileSafely(const std::string& path, std::string_view bytes, std::string& error) {
    OutputFile file;
    // On an early return the destructor of `file` cleans up.
    if (!file.Open(path, error)) return false;
    file.Append(bytes);
    return file.Commit(error);
}

OutputFile::~OutputFile() {
    Abandon();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    // Drops whatever an earlier Open left unfinished, so one object can be opened again.
    Abandon();
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    if (!TargetIsWritable(path, error)) return false;
    m_fd = CreateTemporary(path, m_temporary, error);
    if (m_fd < 0) return false;
    m_path = path;
    return true;
}

bool OutputFile::Flush(std::string& error) {
    if (m_fd < 0) {
        error = "cannot write \"" + m_path + "\": the file is not open";
        return false;
    }
    int code = 0;
    if (!WriteAll(m_fd, m_buffer, code)) {
        error = "cannot write \"" + m_path + "\": " + Reason(code);
        // Part of the buffer may already be in the file, so the whole attempt is given up; a later
        // Flush or Commit then fails as not open.
        Abandon();
        return false;
    }
    m_buffer.clear();
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (!Flush(error)) return false;
    const int fd = m_fd;
    // Given up before close, so that Abandon cannot close the same number again after the system
    // has handed it to another file.
    m_fd = -1;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // EINVAL: a file system without fsync
    // Saved at once because close may overwrite errno. The value is used just when the sync
    // failed.
    const int syncCode = errno;
    const bool closed = ::close(fd) == 0;
    const int closeCode = errno;
    if (!synced || !closed) {
        error = "cannot write \"" + m_path + "\": " + Reason(!synced ? syncCode : closeCode);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = "cannot write \"" + m_path + "\": " + Reason(errno);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    // The file now bears the target's name, so Abandon must have no temporary name left to delete.
    m_temporary.clear();
    return true;
}

// May run at any point and more than once: each resource is released if held and then marked as
// gone.
void OutputFile::Abandon() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_buffer.clear();
}

} // namespace eng
