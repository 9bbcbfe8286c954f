/*
 * Switches two capabilities off for the calling thread in the constructor and on again in the
 * destructor, through one read-change-write helper. An instance must therefore be destroyed on the
 * thread that made it.
 */
#include "PermissionDenial.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reliability {

namespace {

// The raw system calls change the calling thread only, which is what is wanted here.
bool setOverrides(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    // Each capability is a bit in an array of 32-bit words: number 2 is word 0, bit 1u << 2 = 4.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (cap % 32);
        if (on) {
            // Masked with the permitted set, since the kernel rejects an effective bit that isn't
            // permitted.
            data[cap / 32].effective |= data[cap / 32].permitted & bit;
        } else {
            data[cap / 32].effective &= ~bit;
        }
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionDenial::PermissionDenial() : m_dropped(setOverrides(false)) {}

PermissionDenial::~PermissionDenial() {
    if (m_dropped) setOverrides(true);
}

bool PermissionDenial::refused(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    // Any failure to open counts, a missing file too, so the path should exist when the question
    // is about permissions.
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

}  // namespace reliability
