#pragma once
/// Shared set-up of the fuzz targets: a scratch resource folder holding one small page
/// picture ("page.png"), quiet logging, and the per-input clean-up of engine caches.

#include <string>

namespace fuzzing {

/// Creates the folder once per process and makes it the resource root; returns its path
/// with a trailing '/'.
const std::string& prepareResources();
/// Writes `bytes` to `name` in the scratch folder and returns the full path.
std::string writeResource(const std::string& name, const std::string& bytes);
/// Drops what an input left in the autorelease pool, the frame cache and the texture cache.
void cleanUpAfterInput();

}  // namespace fuzzing
