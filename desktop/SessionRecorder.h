#pragma once
/// Writes a session played in the window as a scenario script while it is played: a first
/// comment line with the seed, platform and frame size, the launch time (`clock`), then each
/// input and each answer of the platform as its script line, with the frames that ran between
/// them as `advance` (whole 1/60 s frames) and the time spent in the background as `away`.
/// Lines are flushed as they are written, so the file holds every input up to the last whatever
/// becomes of the process. A touch, the Back key, the return to the foreground and an answer
/// each take the frame after them, as they do in the script runner; the launch takes the first.

#include <cstdint>
#include <ostream>
#include <string>

#include "DesktopUtils.h"
#include "core/FixedStepLoop.h"

namespace desktop {

class SessionRecorder {
public:
    struct Header {
        uint32_t seed = 0;
        std::string platform;
        int frameWidth = 0;
        int frameHeight = 0;
        int64_t launchSeconds = 0;  ///< the game's clock at launch, whole seconds
        std::string scriptPath;     ///< for the replay command in the comments
        std::string storeSeedPath;  ///< the save the session started from ("" when fresh)
    };
    /// Longest `advance` of one line: a float of seconds stays well within a frame.
    static constexpr long MAX_FRAMES_PER_LINE = 36000;

    /// Writes to `out` (not owned; it outlives the recorder).
    explicit SessionRecorder(std::ostream& out) : m_out(out) {}

    void begin(const Header& header);
    /// A frame of the game ran.
    void frameRan();
    void input(const pollen::FrameInput& input);
    /// The clock jumped by `seconds` with no frame (the application was in the background).
    void away(int64_t seconds);
    void answer(const ReadyAnswer& answer);
    /// Writes the frames since the last line; nothing more is written after this.
    void finish();

    int getLineCount() const { return m_lines; }
    /// False once a line could not be written (said in one log line).
    bool isGood() const { return !m_failed; }

    /// The shortest text that a script reads back as the same float (design points).
    static std::string formatPoint(float value);
    /// Seconds of `frames` frames, as short as still gives that many frames in the runner.
    static std::string formatFrames(long frames);

private:
    void writeLine(const std::string& line, bool takesFrame);
    void writeOwedFrames();
    void emit(const std::string& line);

    std::ostream& m_out;
    long m_owedFrames = 0;
    bool m_nextFrameTaken = true;  ///< the launch's frame
    bool m_finished = false;
    bool m_failed = false;
    int m_lines = 0;
};

}  // namespace desktop
