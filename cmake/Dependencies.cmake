# Every outside library the game and its tests use, found once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(PNG REQUIRED)
# Xlib and its Xext let the window show its frames without SDL's round trip each (platform/sdl/SdlX11Present.h);
# without it the window shows them through SDL.
if(NOT EMSCRIPTEN)
  find_package(X11 QUIET)
endif()
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# libcurl and SDL2_mixer bring dozens of libraries of their own and most runs need neither, so the
# game opens each only when a run needs it (platform/util/SharedLibrary.h): it takes their headers,
# never links them. A test that calls SDL2_mixer itself links PkgConfig::SDL2_MIXER.
add_library(curl_headers INTERFACE)
target_include_directories(curl_headers SYSTEM INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
add_library(sdl2_mixer_headers INTERFACE)
target_include_directories(sdl2_mixer_headers SYSTEM INTERFACE
                           $<TARGET_PROPERTY:PkgConfig::SDL2_MIXER,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(sdl2_mixer_headers INTERFACE $<TARGET_PROPERTY:PkgConfig::SDL2_MIXER,INTERFACE_COMPILE_OPTIONS>)

# The tests and benchmarks need the test set's packages (scripts/install-deps.sh test), which a
# player's machine may not have: left to itself the tree builds them where they are installed.
set(POKER_TESTS AUTO CACHE STRING "Build the tests and benchmarks: AUTO (where their packages are installed) or ON (they must be)")
set_property(CACHE POKER_TESTS PROPERTY STRINGS AUTO ON)
if(POKER_TESTS STREQUAL "ON")
  set(test_need REQUIRED)
elseif(POKER_TESTS STREQUAL "AUTO")
  set(test_need QUIET)
else()
  message(FATAL_ERROR "POKER_TESTS is AUTO or ON, not ${POKER_TESTS}")
endif()
find_package(GTest ${test_need})
find_package(benchmark ${test_need})
# Debian ships cpp-httplib as a shared library without a CMake config; pkg-config
# also carries the defines it was built with.
pkg_check_modules(HTTPLIB ${test_need} IMPORTED_TARGET cpp-httplib)
if(GTest_FOUND AND benchmark_FOUND AND HTTPLIB_FOUND)
  set(POKER_BUILD_TESTS ON)
else()
  set(POKER_BUILD_TESTS OFF)
  message(STATUS "The tests and benchmarks are left out: their packages are not installed (make test installs them)")
endif()
# The ranking service alone needs these; a machine without them builds the game without it.
pkg_check_modules(PQXX IMPORTED_TARGET libpqxx)
pkg_check_modules(ICU IMPORTED_TARGET icu-uc)
find_package(OpenSSL COMPONENTS Crypto)
