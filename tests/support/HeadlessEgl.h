// An OpenGL ES 2 context without a display, for the tests and benchmarks of the GL renderer:
// Mesa's EGL on its surfaceless platform, drawing in software (llvmpipe) into pbuffers.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <string>

namespace support {

// One display; contexts and pbuffers on it. `ok` false, with `why`, when EGL cannot give one.
class HeadlessEgl {
 public:
  HeadlessEgl() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions ||
        std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
      why = "EGL has no surfaceless platform";
      return;
    }
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
      why = "no eglGetPlatformDisplayEXT";
      return;
    }
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
      why = "EGL cannot open the surfaceless display";
      display = EGL_NO_DISPLAY;
      return;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_NONE};
    EGLint n = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &n) || n < 1) {
      why = "EGL has no RGBA8 depth-24 stencil-8 pbuffer config for OpenGL ES 2";
      return;
    }
    ok = true;
  }
  // The display is left open for the process: terminating it unloads Mesa's driver, whose own
  // allocations the leak checker would then find without a name to tell them by.
  ~HeadlessEgl() {
    if (display != EGL_NO_DISPLAY)
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  EGLSurface pbuffer(int width, int height) {
    const EGLint a[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(display, config, a);
  }
  EGLContext context() {
    const EGLint a[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, a);
  }
  bool makeCurrent(EGLSurface s, EGLContext c) { return eglMakeCurrent(display, s, s, c); }
  void release() { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

  bool ok = false;
  std::string why;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
};

}  // namespace support
