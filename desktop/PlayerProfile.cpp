#include "PlayerProfile.h"

namespace desktop {

const std::vector<PlayerProfile>& playerProfiles() {
    // clang-format off
    static const std::vector<PlayerProfile> profiles = {
        // An hour every evening.
        {"active", {{20,  0, 60}}},
        // Five minutes at breakfast, at lunch and before bed.
        {"casual", {{ 8,  0,  5}, {12, 30,  5}, {21,  0,  5}}},
        // Two minutes at lunch.
        {"idle",   {{12,  0,  2}}},
    };
    // clang-format on
    return profiles;
}

const PlayerProfile* findPlayerProfile(const std::string& name) {
    for (const PlayerProfile& profile : playerProfiles())
        if (profile.name == name) return &profile;
    return nullptr;
}

std::string playerProfileNames() {
    std::string names;
    for (const PlayerProfile& profile : playerProfiles())
        names += (names.empty() ? "" : "|") + profile.name;
    return names;
}

}  // namespace desktop
