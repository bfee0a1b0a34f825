# The browser build's libraries, found once for the whole tree in place of Dependencies.cmake: the
# static libraries scripts/web-build.sh made from Debian's sources in build-web/deps/prefix, under
# the names the desktop build gives them, so the folders link the same targets.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# SDL2_image's config asks for libjpeg even when, as here, stb_image decodes its JPEGs.
add_library(JPEG::JPEG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)

add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE SDL2_image::SDL2_image-static)
# The page has no shared libraries to open while it runs, so SDL2_mixer is linked.
add_library(sdl2_mixer_headers INTERFACE)
target_link_libraries(sdl2_mixer_headers INTERFACE SDL2_mixer::SDL2_mixer-static)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
# nlohmann/json's headers, copied from Debian's package.
find_path(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${NLOHMANN_JSON_INCLUDE_DIR})
# No threads in the page: the engine's worker runs its jobs inline.
add_library(Threads::Threads INTERFACE IMPORTED)
# Downloads go through the browser's fetch (platform/web), never libcurl.
add_library(curl_headers INTERFACE)

# libc++ 13 has <coroutine> only as <experimental/coroutine>; platform/web/compat stands in for it.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/compat)
# The JSON reader catches the library's exceptions at its edge: the browser's own exception
# handling keeps that cheap.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
