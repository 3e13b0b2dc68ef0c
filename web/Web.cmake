# The browser build (emscripten): the libraries come from scripts/build-web-deps
# and take the names the native build's targets have, so the rest of
# CMakeLists.txt reads the same for both.

if(NOT ZIBBLY_WEB_DEPS)
  execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/build-web-deps" --check
    OUTPUT_VARIABLE ZIBBLY_WEB_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE deps_missing)
  if(deps_missing)
    message(FATAL_ERROR "The browser build's libraries are not built yet: run scripts/build-web-deps")
  endif()
endif()
message(STATUS "Browser build libraries: ${ZIBBLY_WEB_DEPS}")
# Searched before emscripten's own sysroot, whose SDL2 config means the
# network port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${ZIBBLY_WEB_DEPS}")

find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)

function(zibbly_web_alias name target)
  if(TARGET ${name})
    return()  # the library's own config made it
  endif()
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES ${target})
endfunction()
zibbly_web_alias(SDL2::SDL2 SDL2::SDL2-static)
zibbly_web_alias(SDL2_image::SDL2_image SDL2_image::SDL2_image-static)
zibbly_web_alias(SDL2_ttf::SDL2_ttf SDL2_ttf::SDL2_ttf-static)
zibbly_web_alias(SDL2_mixer::SDL2_mixer SDL2_mixer::SDL2_mixer-static)

# Header-only libraries come from Debian's own -dev packages. Only their
# folders are linked in: /usr/include as a whole would bring glibc's headers.
set(ZIBBLY_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${ZIBBLY_HOST_INCLUDE}")
foreach(dir spdlog fmt CLI nlohmann stb)
  if(EXISTS "/usr/include/${dir}" AND NOT EXISTS "${ZIBBLY_HOST_INCLUDE}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${ZIBBLY_HOST_INCLUDE}/${dir}" SYMBOLIC)
  endif()
endforeach()
add_library(zibbly_web_host_headers INTERFACE)
target_include_directories(zibbly_web_host_headers SYSTEM INTERFACE "${ZIBBLY_HOST_INCLUDE}")
target_compile_definitions(zibbly_web_host_headers INTERFACE FMT_HEADER_ONLY)
zibbly_web_alias(spdlog::spdlog zibbly_web_host_headers)
zibbly_web_alias(CLI11::CLI11 zibbly_web_host_headers)
zibbly_web_alias(nlohmann_json::nlohmann_json zibbly_web_host_headers)
# Ogg Vorbis: stb_vorbis compiled from libstb-dev's header, the source
# Debian's libstb builds for the native game. Its own code, its own warnings.
add_library(zibbly_stb_vorbis STATIC "${CMAKE_SOURCE_DIR}/src/platform/web/StbVorbis.c")
target_include_directories(zibbly_stb_vorbis SYSTEM PRIVATE "${ZIBBLY_HOST_INCLUDE}")
target_compile_options(zibbly_stb_vorbis PRIVATE -w -O2)
add_library(stb::vorbis ALIAS zibbly_stb_vorbis)
# No SQLite and no threads in the browser: the store there is the browser's own.
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# emcc's optimiser needs Debian's acorn, which node does not search by
# itself, and emcc through a python shim on PATH costs ~0.1 s a call: both
# set for every build step, with or without the preset.
set(ZIBBLY_WEB_ENV env NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3)
set(CMAKE_C_COMPILER_LAUNCHER ${ZIBBLY_WEB_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${ZIBBLY_WEB_ENV})
list(JOIN ZIBBLY_WEB_ENV " " web_env)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${web_env}")

# Optimised for size: every byte is downloaded on a first visit, and -Os
# makes the WebAssembly a tenth smaller than -O3 (about 930 KB gzipped
# instead of 1035) for a frame whose game code costs a millisecond or two
# either way: drawing is the GPU's. Compiling and linking alike (binaryen
# optimises the linked module at the link's level).
foreach(lang C CXX)
  string(REGEX REPLACE "-O[0-9sz]" "-Os" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
endforeach()

set(ZIBBLY_WEB_EH -fexceptions CACHE STRING "How the browser build throws: -fexceptions or -fwasm-exceptions")
# C++ exceptions (the engine's hook guard catches them), as JavaScript
# exceptions: emscripten ships its libraries prebuilt for those.
add_compile_options(${ZIBBLY_WEB_EH} -Wno-deprecated-experimental-coroutine)
add_link_options(${ZIBBLY_WEB_EH})
# This libc++ has only the integer <charconv>: the floating-point half comes
# from the platform layer, in every file, so no source needs to know.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_SOURCE_DIR}/src/platform/core/CharConvCompat.hpp>")

# The page, its script and its WebAssembly, with the assets packed at /assets
# (where the asset library looks: SDL's base path is / in the browser).
function(zibbly_web_executable target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  # SDL2's audio calls these from JavaScript; emscripten's own SDL port
  # would add them. Given as @file: a literal $ does not survive the
  # Makefile generator.
  file(WRITE "${CMAKE_BINARY_DIR}/library-funcs.txt" "$autoResumeAudioContext\n$dynCall\n")
  target_link_options(${target} PRIVATE
    "--shell-file=${web}/shell.html"
    "--extern-pre-js=${web}/node-pre.js"
    "--pre-js=${web}/pre.js"
    "--js-library=${web}/library.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.txt"
    "$<$<CONFIG:Release>:-Os>" -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web,node -sMINIFY_HTML=0 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lnodefs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall)
  # CMake relinks on changed objects, not on changed link inputs: the page's
  # parts and the packed assets count too.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${web}/shell.html" "${web}/pre.js" "${web}/node-pre.js" "${web}/library.js" ${packed})
  # Beside the page: the manifest and the icons.
  configure_file("${web}/manifest.webmanifest" "${CMAKE_BINARY_DIR}/manifest.webmanifest" COPYONLY)
  configure_file("${CMAKE_SOURCE_DIR}/assets/sprites/icon_0.svg" "${CMAKE_BINARY_DIR}/icon.svg" COPYONLY)
  # The whole page (what ./web.sh serves, in site/): the game, index.html and
  # the service worker stamped on every build, each file with its gzip and
  # brotli copies.
  add_custom_target(zibbly_web_page ALL
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${CMAKE_BINARY_DIR}" "-DWEB=${web}" -P "${web}/StampPage.cmake"
    COMMAND ${ZIBBLY_WEB_ENV} node "${web}/compress.js" "${CMAKE_BINARY_DIR}/site" VERBATIM)
  add_dependencies(zibbly_web_page ${target})
  if(ZIBBLY_ICON_TOOL)
    foreach(size 192 512)
      add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/icon-${size}.png"
        COMMAND "${ZIBBLY_ICON_TOOL}" "${CMAKE_SOURCE_DIR}/assets/sprites/icon_0.svg" "${CMAKE_BINARY_DIR}/icon-${size}.png" ${size}
        DEPENDS "${CMAKE_SOURCE_DIR}/assets/sprites/icon_0.svg" VERBATIM)
      list(APPEND icons "${CMAKE_BINARY_DIR}/icon-${size}.png")
    endforeach()
    add_custom_target(zibbly_web_icons DEPENDS ${icons})
    add_dependencies(zibbly_web_page zibbly_web_icons)
  endif()
endfunction()
