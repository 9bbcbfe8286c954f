# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64 -dev packages
# installed beside the build machine's own (multiarch: headers in /usr/include, libraries in
# /usr/lib/aarch64-linux-gnu). Tests run under QEMU's user-mode emulator. scripts/test-arm64
# installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The programs run on the arm64 loader, C library and libstdc++ of the multiarch packages. Not
# with `-L /usr/aarch64-linux-gnu`: the cross compiler's loader there is an older build than
# that C library, and the pair hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# pkg-config reads the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
