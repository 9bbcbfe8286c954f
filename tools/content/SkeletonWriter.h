#pragma once
/// Writes the two skeletons of the game in the engine's JSON skeleton format with their
/// ".atlas" page: "game_buzzkin" (a skin per species and age, the "pr" skin, and the life
/// cycle's animations) and "game_levelup" (the announcement banners).

#include <string>
#include <vector>

#include "content/AtlasWriter.h"

namespace content {

/// Skeleton lengths are in skeleton units; the game shows the node at scale 0.5, so a unit
/// is half a point and an sd atlas pixel is one unit.
bool writeBuzzkinSkeleton(const std::vector<OutputFolder>& folders, std::string& error);
bool writeLevelupSkeleton(const std::vector<OutputFolder>& folders, std::string& error);

/// The animation names each skeleton provides (also read by the check tool).
const std::vector<std::string>& buzzkinAnimationNames();
const std::vector<std::string>& levelupSkinNames();

}  // namespace content
