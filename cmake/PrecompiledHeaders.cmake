# Precompiled headers: the library headers that nearly every source reads through the engine's
# own headers (the standard library, GLM, nlohmann/json), plus per target the heavy ones only it
# reads (Bullet in the engine, GoogleTest in the tests). Never our own headers: they change often,
# and every source still names each header it uses, so -DSPLATDASH_PCH=OFF builds the same code.
option(SPLATDASH_PCH "Precompile the library headers" ON)

set(SPLATDASH_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
  <optional> <stdexcept> <string> <string_view> <unordered_map> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp> <nlohmann/json.hpp>)

# GCC before 13 drops a precompiled header's `#pragma GCC diagnostic` lines, so warnings that
# libstdc++ turns off inside its own string code (char_traits.h) come back at our call sites as
# false positives; these three are the ones it turns off there.
if(SPLATDASH_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
endif()

# splat_precompile(target [extra headers...]): precompiled headers of the target's own.
function(splat_precompile target)
  if(SPLATDASH_PCH)
    target_precompile_headers(${target} PRIVATE ${SPLATDASH_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# splat_precompile_reuse(target from): the precompiled headers of `from`, whose flags it shares.
function(splat_precompile_reuse target from)
  if(SPLATDASH_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
