# Cross build for 64-bit Arm Linux with Debian's cross compiler and the :arm64 packages of
# multiarch (scripts/setup --arm64 installs both). The programs it makes run on this machine
# under qemu-aarch64, which CMake and ctest put in front of every test program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and their CMake packages from /usr/lib/aarch64-linux-gnu, headers from /usr/include
# (multiarch keeps them beside the host's); programs that run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the arm64 packages")

# The Arm programs' own loader and libraries are those of libc6:arm64 (/lib/aarch64-linux-gnu).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 CACHE STRING "How the build runs Arm programs")
