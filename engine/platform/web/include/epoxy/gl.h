#pragma once
// The browser build's GL: WebGL 2 through emscripten's OpenGL ES 3.0 headers, in place of the
// desktop's libepoxy loader (on this include path only in the browser build).
#include <GLES3/gl3.h>
#include <GLES3/gl2ext.h>
