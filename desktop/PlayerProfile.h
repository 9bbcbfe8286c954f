#pragma once
/// The kinds of player the balance simulation plays: when in the day each one opens the game
/// and for how long. Times are local (the simulation runs on Japan time).

#include <string>
#include <vector>

namespace desktop {

struct PlaySession {
    int hour = 0;
    int minute = 0;
    int minutes = 0;  ///< how long the game stays in the foreground
};

struct PlayerProfile {
    std::string name;
    std::vector<PlaySession> sessions;  ///< each day, in the order of the day
};

/// active, casual and idle, in that order.
const std::vector<PlayerProfile>& playerProfiles();
/// Null when there is no profile of that name.
const PlayerProfile* findPlayerProfile(const std::string& name);
/// The names joined with '|', for messages.
std::string playerProfileNames();

}  // namespace desktop
