# Cross-compiling for 64-bit ARM Linux (arm64) with Debian's cross compilers,
# against the arm64 packages of GL, GLU and freeglut in Debian's multiarch
# folders (dpkg --add-architecture arm64), for the arm64 preset.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(ARM64_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${ARM64_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ARM64_TRIPLET}-g++)
# CMake's searches look in the multiarch folders of this triplet alone, never
# the build machine's; pkg-config (FindGLUT asks it first) reads the arm64
# .pc files alone.
set(CMAKE_LIBRARY_ARCHITECTURE ${ARM64_TRIPLET})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${ARM64_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
