#pragma once
/// Small shared helpers of the screens: window geometry, random integers and time of day.
/// Class operations only; time and randomness come from the engine's clock and random source.

#include <sys/time.h>

#include "core/Types.h"

class Utils {
public:
    /// The director's window size in design points.
    static pollen::Size getScreenSize();
    /// Half the window width and height.
    static pollen::Vec2 getCenterPos();
    /// A tall screen (the 320 × 568 design).
    static bool isScreen4inch();

    /// a + (a random 32-bit unsigned number modulo (b − a + 1)): a value from a to b inclusive.
    static int getRandom(int a, int b);
    /// 0 to n inclusive.
    static int getRandom(int n);
    static int getRandom01();
    static bool getRandomBool();

    static void setNowTime(timeval* out);
    /// a − b in seconds.
    static double getTimeSub(const timeval& a, const timeval& b);

    Utils() = delete;
};
