#pragma once
/// `buzzkin store dump|get KEY|set KEY TYPE VALUE|delete KEY`: reads and edits a save from the
/// command line. Output goes to standard output, messages and log lines to standard error.

#include <string>
#include <vector>

namespace pollen {

/// `args` starts at the sub-command (a leading "store" is skipped; "--data DIR" is accepted and
/// overrides `dataDir`). Returns the exit status: 0 done, 1 key missing, 2 usage or bad value.
int runStoreCommand(const std::vector<std::string>& args, const std::string& dataDir);

}  // namespace pollen
