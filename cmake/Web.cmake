# The browser build (emcmake cmake -DATELIER_WEB_DEPS=build/web/deps/prefix ...): the engine, the
# SDK layers and the game as the desktop builds them, linked against the libraries
# scripts/web-deps.sh built with Emscripten, into a page in web/. The asset baker and the tests
# are desktop programs: the baked assets come from a desktop build's ATELIER_ASSET_DIR.
set(ATELIER_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "Libraries built by scripts/web-deps.sh")
if(NOT EXISTS "${ATELIER_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${ATELIER_WEB_DEPS}: run scripts/web-deps.sh first")
endif()

# The code catches exceptions (a store that cannot be opened, a thread that cannot be started):
# they must stay on.
add_compile_options(-fexceptions -msimd128)
# SSE2 intrinsics (the PNG filters) are carried over to wasm SIMD; coroutines' symmetric transfer
# needs tail calls.
add_compile_options(-msse2 -mtail-call)
add_link_options(-mtail-call)
# Emscripten defines `unix` as a macro, which our code uses as a plain name (seconds since 1970).
add_compile_options(-Uunix)
# What its C++ library lacks or names differently (web/compat).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_link_options(-fexceptions)

# Debian's Emscripten runs JavaScript tools at link time that need Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(_inc ${ATELIER_WEB_DEPS}/include)
function(atelier_web_library name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${A_LIBS})
    if(TARGET ${l})
      list(APPEND libs ${l})
    else()
      list(APPEND libs ${ATELIER_WEB_DEPS}/lib/lib${l}.a)
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_inc};${A_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${A_DEFINES}")
endfunction()

atelier_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES ${_inc}/SDL2)
atelier_web_library(PkgConfig::ZLIB LIBS z)
atelier_web_library(PkgConfig::PNG LIBS png16 PkgConfig::ZLIB)
atelier_web_library(PkgConfig::DEFLATE LIBS deflate)
atelier_web_library(PkgConfig::JPEG LIBS jpeg)
atelier_web_library(PkgConfig::FREETYPE LIBS freetype PkgConfig::ZLIB INCLUDES ${_inc}/freetype2)
atelier_web_library(PkgConfig::HARFBUZZ LIBS harfbuzz PkgConfig::FREETYPE INCLUDES ${_inc}/harfbuzz)
atelier_web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf PkgConfig::HARFBUZZ PkgConfig::FREETYPE PkgConfig::SDL2)
atelier_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer vorbisfile vorbis ogg PkgConfig::SDL2)
atelier_web_library(PkgConfig::SQLITE3 LIBS sqlite3)
atelier_web_library(PkgConfig::UTF8PROC LIBS utf8proc DEFINES UTF8PROC_STATIC)
atelier_web_library(PkgConfig::UNIBREAK LIBS unibreak)
atelier_web_library(PkgConfig::PIXMAN LIBS pixman-1 INCLUDES ${_inc}/pixman-1)
# Only curl's headers: there is no web client in the browser (the engine's opens it at run time
# and says when it is missing).
atelier_web_library(PkgConfig::CURL)
atelier_web_library(nlohmann_json::nlohmann_json)
atelier_web_library(fmt::fmt LIBS fmt)
# No threads: the pools run their jobs on the main thread (see web/README.md).
atelier_web_library(Threads::Threads)
if(EXISTS ${ATELIER_WEB_DEPS}/lib/libhwy.a)
  set(HWY_FOUND TRUE)
  atelier_web_library(PkgConfig::HWY LIBS hwy)
endif()

add_subdirectory(engine)
add_subdirectory(sdk)
add_subdirectory(game)
add_subdirectory(web)
