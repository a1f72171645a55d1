# The browser build: Debian's emscripten (scripts/web.sh configures with emcmake), the libraries
# of scripts/web-deps.sh, and the site in build-web/site: the page and its files from web/, the
# game's script and wasm, and the assets packed into one preloaded data file.
include(${CMAKE_CURRENT_LIST_DIR}/Dependencies.cmake)
# The web backend's stand-ins for desktop headers (epoxy/gl.h: WebGL 2 through GLES 3.0).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/platform/web/include)

# What the browser's standard library lacks, bridged for every source (engine/core/LibraryGaps.h).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/core/LibraryGaps.h")
# The libraries' own headers are system headers: their warnings are not ours.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
# The game throws and catches (a broken scene file is an error it reports, not a crash): with
# WebAssembly's own exceptions ("wasm"), or emscripten's older ones on JavaScript ("js"), which
# wrap every call that may throw in a call out to JavaScript.
set(SPLATDASH_WEB_EXCEPTIONS "wasm" CACHE STRING "How the browser build throws: wasm or js")
if(SPLATDASH_WEB_EXCEPTIONS STREQUAL "wasm")
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

set(SPLATDASH_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set(SPLATDASH_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser build's site is put together")

# splat_web_page(): the splatdash target of app/, as the page's script and wasm.
function(splat_web_page)
  add_executable(splatdash web/main.cpp)
  target_link_libraries(splatdash PRIVATE splat_app splat_all "$<LINK_LIBRARY:WHOLE_ARCHIVE,splat_sample>")
  set_target_properties(splatdash PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SPLATDASH_SITE_DIR}")
  target_link_options(splatdash PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_splat_storage_ready,_splat_game_time,_splat_player_z,_splat_resume_audio
    -sOFFSCREEN_FRAMEBUFFER=0
    "SHELL:--preload-file ${SPLATDASH_ASSETS_DIR}@/assets"
    "SHELL:--exclude-file ${SPLATDASH_ASSETS_DIR}/icons"
    # The game's one font, where the desktop finds Debian's fonts-dejavu-core.
    "SHELL:--preload-file ${SPLATDASH_FONT_FILE}@${SPLATDASH_FONT_FILE}")
  set_property(TARGET splatdash APPEND PROPERTY LINK_DEPENDS "${SPLATDASH_ASSETS_DIR}/project.json")
  # The page and its files beside the script.
  file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")
  add_custom_command(TARGET splatdash POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} "${SPLATDASH_SITE_DIR}/"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${SPLATDASH_SITE_DIR}/icons"
    COMMAND ${CMAKE_COMMAND} -E copy "${SPLATDASH_ASSETS_DIR}/icons/splatdash.png" "${SPLATDASH_ASSETS_DIR}/icons/splatdash.svg" "${SPLATDASH_SITE_DIR}/icons/"
    VERBATIM)
endfunction()

# CMake knows no whole-archive link for emscripten; its linker (wasm-ld) takes GNU ld's flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
