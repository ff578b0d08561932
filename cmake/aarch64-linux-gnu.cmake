# Cross-compiling for 64-bit ARM Linux (arm64) with Debian's cross compilers,
# against the arm64 packages of GL, GLU and freeglut in Debian's multiarch
# folders (dpkg --add-architecture arm64), for the arm64 preset.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ARM64_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ARM64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ARM64_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ARM64_TRIPLET})

# Libraries from the arm64 folders only, never the host's: CMake's searches
# skip the host's multiarch folders, and pkg-config (FindGLUT asks it first)
# reads the arm64 .pc files alone.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ARM64_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# Lets CTest and add_test run a cross-built program as if it were native.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
