# The browser build's libraries: what scripts/web-deps.sh built from Debian's source packages
# into SPLATDASH_WEB_PREFIX, what emscripten brings itself (WebGL 2, OpenAL on Web Audio, the
# browser's file systems), and the header-only libraries from the machine's Debian packages.
# The imported targets carry the desktop build's names, so the engine links the same list.
set(SPLATDASH_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps.sh installed the browser build's libraries")
if(NOT SPLATDASH_WEB_PREFIX OR NOT EXISTS "${SPLATDASH_WEB_PREFIX}/lib/libBulletDynamics.a"
   OR NOT EXISTS "${SPLATDASH_WEB_PREFIX}/lib/libutf8proc.a")
  message(FATAL_ERROR "SPLATDASH_WEB_PREFIX '${SPLATDASH_WEB_PREFIX}' holds no browser libraries: run scripts/web-deps.sh")
endif()
set(web_prefix "${SPLATDASH_WEB_PREFIX}")

# Header-only libraries: only their own folders of /usr/include, never the host's C library.
set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(dir glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(MAKE_DIRECTORY "${web_headers}")
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

function(splat_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(L_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
  endif()
  if(L_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${L_LIBS}")
  endif()
  if(L_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
  endif()
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
splat_web_library(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
splat_web_library(glm::glm INCLUDES "${web_headers}")
splat_web_library(CLI11::CLI11 INCLUDES "${web_headers}")
splat_web_library(MbedTLS::mbedcrypto INCLUDES "${web_prefix}/include" LIBS "${web_prefix}/lib/libmbedcrypto.a")
splat_web_library(PkgConfig::UTF8PROC INCLUDES "${web_prefix}/include" LIBS "${web_prefix}/lib/libutf8proc.a")
splat_web_library(SQLite::SQLite3 INCLUDES "${web_prefix}/include" LIBS "${web_prefix}/lib/libsqlite3.a")
splat_web_library(PkgConfig::BULLET INCLUDES "${web_prefix}/include/bullet"
  LIBS "${web_prefix}/lib/libBulletDynamics.a;${web_prefix}/lib/libBulletCollision.a;${web_prefix}/lib/libLinearMath.a")
splat_web_library(recastnavigation INCLUDES "${web_prefix}/include/recastnavigation"
  LIBS "${web_prefix}/lib/libDetourCrowd.a;${web_prefix}/lib/libDetour.a;${web_prefix}/lib/libRecast.a")
splat_web_library(PkgConfig::FREETYPE INCLUDES "${web_prefix}/include/freetype2" LIBS "${web_prefix}/lib/libfreetype.a")
# WebGL 2 and OpenAL come with emscripten; the stb headers decode the Ogg Vorbis clips.
splat_web_library(PkgConfig::EPOXY OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
splat_web_library(PkgConfig::OPENAL OPTIONS "-lopenal")
splat_web_library(PkgConfig::SNDFILE INCLUDES "${web_headers}")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::EGL INTERFACE IMPORTED GLOBAL)

# Dear ImGui's sources, as Debian's source package has them, compiled here.
file(GLOB imgui_sources "${web_prefix}/src/imgui/*.cpp")
list(FILTER imgui_sources EXCLUDE REGEX "imgui_demo")
# stb_truetype's code, which the desktop takes from Debian's libstb (the GUI reads its font with it).
file(WRITE "${CMAKE_BINARY_DIR}/stb_truetype.c" "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n")
add_library(splat_imgui STATIC ${imgui_sources} "${CMAKE_BINARY_DIR}/stb_truetype.c")
target_include_directories(splat_imgui SYSTEM PUBLIC "${web_prefix}/src/imgui" "${web_headers}/stb" "${web_headers}")
target_compile_options(splat_imgui PRIVATE -w)
set_target_properties(splat_imgui PROPERTIES UNITY_BUILD OFF)
add_library(PkgConfig::IMGUI ALIAS splat_imgui)
