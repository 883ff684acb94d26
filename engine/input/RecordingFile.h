#pragma once
// A run's pointer input written down as it goes (the input script format):
// each frame's lines are appended, and handed to the system at least once a
// second of game time, so a run that is killed keeps all but its last
// second in the temporary file beside the target. Close publishes the
// recording under its name (the previous file, if any, is replaced only
// then); a run that ends without Close leaves the previous file as it was.

#include "engine/core/OutputFile.h"
#include "engine/input/InputRecorder.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace eng {

class InputState;

class RecordingFile {
public:
    // Game time between two flushes, in seconds.
    static constexpr double kFlushInterval = 1.0;

    [[nodiscard]] bool Open(const std::string& path, std::string& error);
    [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }
    // After frame `frame` at `gameTime` seconds. False, with `error`, once a write failed.
    [[nodiscard]] bool Capture(std::uint64_t frame, const InputState& state, glm::ivec2 screenSize,
                               double gameTime, std::string& error);
    [[nodiscard]] bool Close(std::string& error);

private:
    OutputFile m_file;
    InputRecorder m_recorder;
    std::string m_lines;
    double m_lastFlush = 0;
};

} // namespace eng
