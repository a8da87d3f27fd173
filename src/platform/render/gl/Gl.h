#pragma once
// The GL entry points of the build's target: OpenGL 3.3 core on the desktop, where the system libGL
// exports them directly (no loader needed), and OpenGL ES 3.0 (WebGL 2) in the browser.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
