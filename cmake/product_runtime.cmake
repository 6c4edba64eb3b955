# Included by the CMakeLists of each deliverable's folder: its targets are compiled and linked by
# the win32 thread model compiler (cmake/win32-threads.sh), so the deliverables import nothing
# of the POSIX thread library. The tests, GoogleTest and the tools keep the toolchain's posix
# compiler (std::thread, std::mutex); the product uses no C++ threads, and its static libraries
# link into the tests unchanged. The headers say the oldest Windows the deliverables run on:
# Windows 2000 (docs/windows-versions.md).
set(ORV_WIN32_THREADS sh ${CMAKE_SOURCE_DIR}/cmake/win32-threads.sh)
set(CMAKE_C_COMPILER_LAUNCHER ${ORV_WIN32_THREADS})
set(CMAKE_CXX_COMPILER_LAUNCHER ${ORV_WIN32_THREADS})
set(CMAKE_C_LINKER_LAUNCHER ${ORV_WIN32_THREADS})
set(CMAKE_CXX_LINKER_LAUNCHER ${ORV_WIN32_THREADS})
add_link_options(-Wl,--major-os-version,5,--minor-os-version,0
                 -Wl,--major-subsystem-version,5,--minor-subsystem-version,0)
