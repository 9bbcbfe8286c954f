#pragma once
/// Makes file permissions deny this process even when it runs as root, by dropping the
/// capabilities that bypass them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from the calling
/// thread's effective set while an instance lives. Threads started meanwhile (the store's
/// writer) inherit the reduced set. Without those capabilities in the first place it changes
/// nothing, and the permissions deny as they always do.

#include <string>

namespace reliability {

class PermissionDenial {
public:
    PermissionDenial();
    ~PermissionDenial();
    PermissionDenial(const PermissionDenial&) = delete;
    PermissionDenial& operator=(const PermissionDenial&) = delete;

    /// Whether opening `path` with `flags` (O_RDONLY, O_WRONLY, ...) is refused right now.
    static bool refused(const std::string& path, int flags);

private:
    bool m_dropped = false;
};

}  // namespace reliability
