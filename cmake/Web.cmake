# The browser build: the same layers compiled to WebAssembly with emscripten, the desktop back ends
# (SDL window, SQLite store) swapped for the browser's, Bullet built from third_party/bullet.
# Included by CMakeLists.txt when the emscripten toolchain is in use; the desktop build never sees it.

add_library(carpark_warnings INTERFACE)
target_compile_options(carpark_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(CARPARK_WERROR)
  target_compile_options(carpark_warnings INTERFACE -Werror)
endif()

# Exceptions as the desktop has them (component hooks catch theirs), in wasm's own form.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The toolchain's libc++ lacks a few C++20 headers; ours stand in (see cmake/web/include).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
# Debian's stb headers (<stb/...>), without the rest of the system's include folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/stb-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Bullet at the desktop library's version, from its own unity files.
set(_bt ${CMAKE_SOURCE_DIR}/third_party/bullet)
add_library(carpark_bullet STATIC ${_bt}/btLinearMathAll.cpp ${_bt}/btBulletCollisionAll.cpp ${_bt}/btBulletDynamicsAll.cpp)
target_include_directories(carpark_bullet SYSTEM PUBLIC ${_bt})
target_compile_options(carpark_bullet PRIVATE -w)

function(carpark_web_layer name)
  cmake_parse_arguments(L "" "PCH_FROM" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  foreach(x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${x})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE carpark_warnings)
  # PCH_FROM: a layer compiled with the same flags, whose precompiled header this one uses.
  if(CARPARK_PCH)
    if(L_PCH_FROM)
      target_precompile_headers(${name} REUSE_FROM ${L_PCH_FROM})
    else()
      target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
    endif()
  endif()
endfunction()

# The engine layer with the browser's store in place of the SQLite file.
carpark_web_layer(carpark_platform
  DIRS platform/engine platform/prefs platform/physics platform/input platform/ui platform/audio
       platform/render platform/services platform/services/null
  EXCLUDE platform/prefs/SqliteBackend.cpp platform/prefs/PrefsFile.cpp
  DEPS carpark_bullet)
# The page's canvas, WebGL 2 through the same GL renderer, emscripten's OpenAL over Web Audio, and
# the key buttons and the pad input the desktop window has (the pads themselves come from SDL
# there, from the page here).
carpark_web_layer(carpark_frontend
  DIRS platform/window platform/render/gl platform/audio/openal platform/browser
  EXCLUDE platform/window/GameWindow.cpp platform/window/Png.cpp platform/window/SdlPads.cpp
  DEPS carpark_platform PCH_FROM carpark_platform)
# Every layer here compiles with the platform layer's flags: one precompiled header for all.
carpark_web_layer(carpark_core DIRS core DEPS carpark_platform PCH_FROM carpark_platform)
carpark_web_layer(carpark_vehicle DIRS vehicle DEPS carpark_core PCH_FROM carpark_platform)
carpark_web_layer(carpark_camera DIRS camera DEPS carpark_core PCH_FROM carpark_platform)
carpark_web_layer(carpark_play DIRS play DEPS carpark_core PCH_FROM carpark_platform)
carpark_web_layer(carpark_menu DIRS menu DEPS carpark_core PCH_FROM carpark_platform)
carpark_web_layer(carpark_scenes DIRS scenes DEPS carpark_vehicle carpark_camera carpark_play carpark_menu PCH_FROM carpark_platform)
carpark_web_layer(carpark_autopilot DIRS autopilot DEPS carpark_scenes PCH_FROM carpark_platform)
carpark_web_layer(carpark_app DIRS app app/browser EXCLUDE app/WindowRun.cpp
  DEPS carpark_autopilot carpark_scenes carpark_frontend PCH_FROM carpark_platform)

# The site: our page, its scripts, the manifest and icon, the service worker, and the game as
# game.js + game.wasm + game.data (the font files, packed where the renderer looks for them).
set(CARPARK_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf")
set(_site ${CMAKE_BINARY_DIR}/site)
add_executable(carpark_web ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(carpark_web PRIVATE carpark_app carpark_warnings)
set_target_properties(carpark_web PROPERTIES OUTPUT_NAME game SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${_site})
target_link_options(carpark_web PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lopenal -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  "-sEXPORTED_FUNCTIONS=_main,_carpark_ask,_carpark_page_gesture,_carpark_back_wanted,_carpark_back"
  "-sEXPORTED_RUNTIME_METHODS=ccall,addRunDependency,removeRunDependency"
  "SHELL:--preload-file ${CARPARK_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${CARPARK_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
set(_web_files index.html page.js store.js manifest.webmanifest icon.svg sw.js)
set(_web_sources)
foreach(f IN LISTS _web_files)
  list(APPEND _web_sources ${CMAKE_SOURCE_DIR}/web/${f})
endforeach()
# The page's files are copied beside the game, and the service worker is stamped with a hash of
# the whole site, after every link.
add_custom_command(TARGET carpark_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DSITE=${_site} "-DFILES=${_web_files}"
          -P ${CMAKE_SOURCE_DIR}/cmake/web/StampSite.cmake
  VERBATIM)
add_custom_target(carpark_site ALL DEPENDS carpark_web SOURCES ${_web_sources})
