/*
 * Passes each frame's recorded lines to the output file and flushes it by game time; Open comes
 * first, and Close commits the result.
 */
#include "engine/input/RecordingFile.h"

namespace eng {

bool RecordingFile::Open(const std::string& path, std::string& error) {
    m_lastFlush = 0;
    return m_file.Open(path, error);
}

bool RecordingFile::Capture(std::uint64_t frame, const InputState& state, glm::ivec2 screenSize,
                            double gameTime, std::string& error) {
    m_lines.clear();
    m_recorder.Capture(frame, state, screenSize, m_lines);
    m_file.Append(m_lines);
    // With captures at 0.5, 1.0 and 1.5 seconds, only the one at 1.0 flushes.
    if (gameTime - m_lastFlush < kFlushInterval) return true;
    m_lastFlush = gameTime;
    return m_file.Flush(error);
}

bool RecordingFile::Close(std::string& error) {
    return m_file.Commit(error);
}

} // namespace eng
