/*
 * Turns a live session into script lines that replay it frame for frame. begin() comes first; then
 * each frame is reported through frameRan(), and inputs, absences and answers are written as they
 * happen. Frames are only counted until another line is due, and then go out before it as advance
 * lines. A frame that the replayed command runs by itself is left out of the count. finish()
 * writes the frames still owed and closes the recording.
 */
#include "SessionRecorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Script.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Clock.h"
#include "core/Log.h"

namespace desktop {
namespace {

/// How the script runner reads a number it hands on as a float.
float asRead(const std::string& text) {
    double v = 0;
    parseNumber(text, v);
    return static_cast<float>(v);
}

// Used only for the remark after the clock line; the replay takes its time from the epoch number.
std::string localTimeText(int64_t seconds) {
    std::tm tm = pollen::Clock::localTime(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace

// Tries 0 to 6 decimals and keeps the first text that reads back as the same float: 12.5 fails as
// "12" and is kept as "12.5". The buffer just holds the longest float this way: sign, 39 digits,
// point, six decimals and the terminator.
std::string SessionRecorder::formatPoint(float value) {
    char text[48];
    for (int decimals = 0; decimals <= 6; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        if (asRead(text) == value) return text;
    }
    // Nine significant digits read back as the same float, whatever its size.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Finds the fewest decimals that still give the frame count. For one frame of 1/60 s, "0.02" reads
// as 1.2 frames and "0.017" as 1.02, both too far off; "0.0167" reads as 1.002 and is kept. If
// none fits, the text with nine decimals stands.
std::string SessionRecorder::formatFrames(long frames) {
    const double seconds = frames * pollen::HeadlessHost::FRAME_SECONDS;
    char text[32];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, seconds);
        const double read = asRead(text);
        // Close to the frame count for a reader, and the same count for the runner.
        if (std::fabs(read / pollen::HeadlessHost::FRAME_SECONDS - frames) < 0.01 &&
            std::lround(read / pollen::HeadlessHost::FRAME_SECONDS) == frames)
            break;
    }
    return text;
}

// Uses emit() rather than writeLine(), so the flag that leaves out the launch's frame is
// untouched.
void SessionRecorder::begin(const Header& h) {
    const char* tz = std::getenv("TZ");
    const std::string shape = pollen::stringFormat("--seed %u --platform %s --frame %dx%d", h.seed,
                                                   h.platform.c_str(), h.frameWidth, h.frameHeight);
    emit(pollen::stringFormat("# buzzkin play --record: seed %u, platform %s, frame %dx%d", h.seed,
                              h.platform.c_str(), h.frameWidth, h.frameHeight));
    emit("# replay: buzzkin script " + h.scriptPath + " " + shape +
         " (TZ=" + (tz && *tz ? tz : "the system's") + ")");
    if (!h.storeSeedPath.empty())
        emit("# from the save in " + h.storeSeedPath +
             " (KEY TYPE VALUE lines, loaded with buzzkin store set first)");
    emit(pollen::stringFormat("clock %lld  # %s", static_cast<long long>(h.launchSeconds),
                              localTimeText(h.launchSeconds).c_str()));
}

// A touch followed by three frames leaves two owed, since the first belongs to the touch line.
void SessionRecorder::frameRan() {
    if (m_nextFrameTaken)
        m_nextFrameTaken = false;
    else
        ++m_owedFrames;
}

void SessionRecorder::input(const pollen::FrameInput& in) {
    const std::string at = formatPoint(in.point.x) + " " + formatPoint(in.point.y);
    switch (in.kind) {
        case pollen::FRAME_INPUT_KIND_TOUCH_BEGIN:
            writeLine("down " + at, true);
            break;
        case pollen::FRAME_INPUT_KIND_TOUCH_MOVE:
            writeLine("move " + at, true);
            break;
        case pollen::FRAME_INPUT_KIND_TOUCH_END:
            writeLine("up " + at, true);
            break;
        case pollen::FRAME_INPUT_KIND_TOUCH_CANCEL:
            writeLine("cancel", true);
            break;
        case pollen::FRAME_INPUT_KIND_BACK:
            writeLine("back", true);
            break;
        case pollen::FRAME_INPUT_KIND_BACKGROUND:
            // The runner's background command runs no frame, so the next one must be counted.
            writeLine("background", false);
            break;
        case pollen::FRAME_INPUT_KIND_FOREGROUND:
            writeLine("foreground", true);
            break;
    }
}

void SessionRecorder::away(int64_t seconds) {
    // A zero or negative jump writes nothing.
    if (seconds > 0) writeLine("away " + std::to_string(seconds), false);
}

// The runner runs a frame after each accepted answer, so the next frame is not owed.
void SessionRecorder::answer(const ReadyAnswer& a) {
    switch (a.kind) {
        case ReadyAnswer::KIND_DIALOG:
            writeLine(a.yes ? "dialog yes" : "dialog no", true);
            break;
        case ReadyAnswer::KIND_PURCHASE:
            writeLine(a.yes ? "purchase ok" : "purchase fail", true);
            break;
        case ReadyAnswer::KIND_SNS_CLOSE:
            writeLine("sns-close", true);
            break;
        case ReadyAnswer::KIND_ADS_CLOSE:
            writeLine("ads-close", true);
            break;
    }
}

// A second call does nothing. Without the flush of owed frames here, the time after the last input
// would be missing from the replay.
void SessionRecorder::finish() {
    if (m_finished) return;
    writeOwedFrames();
    m_finished = true;
}

void SessionRecorder::writeLine(const std::string& line, bool takesFrame) {
    if (m_finished) return;
    // The frames before the line go out first, so that the input falls on the same frame in the
    // replay.
    writeOwedFrames();
    emit(line);
    if (takesFrame) m_nextFrameTaken = true;
}

// Splits long waits: 90000 frames become advance 600, advance 600 and advance 300.
void SessionRecorder::writeOwedFrames() {
    while (m_owedFrames > 0) {
        const long frames = std::min(m_owedFrames, MAX_FRAMES_PER_LINE);
        emit("advance " + formatFrames(frames));
        m_owedFrames -= frames;
    }
}

// Flushing at once makes a failed write show on this line. m_failed keeps the log message to one,
// and the line count includes comments and lines that failed.
void SessionRecorder::emit(const std::string& line) {
    m_out << line << '\n';
    m_out.flush();
    ++m_lines;
    if (!m_out && !m_failed) {
        m_failed = true;
        pollen::log("SessionRecorder: the recording cannot be written any more");
    }
}

}  // namespace desktop
