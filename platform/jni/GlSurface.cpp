/*
 * Draws a director's frame through an OpenGL ES 2 renderer tied to one EGL context. created()
 * remembers that context and resized() only stores the size; fonts, pictures and renderer are
 * built together at the first draw(), so their loading reports appear then.
 */
#include "platform/jni/GlSurface.h"

#include <EGL/egl.h>

#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"
#include "platform/common/FontTable.h"
#include "platform/common/gles/Gles2Renderer.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"

namespace jnihost {

// What is drawn with the pictures and fonts of one asset folder.
struct GlSurface::Drawing {
  explicit Drawing(const std::string& dir)
      : assetDir(dir), pictures(dir, fonts, text), renderer(pictures, text, fonts) {
    // The runtime is looked up for each line, not captured, because a drawing can outlive the game
    // it was built under; with no runtime the line is dropped.
    auto report = [](const std::string& line) {
      if (engine::Runtime* rt = engine::Runtime::current()) rt->log().write(line);
    };
    fonts.loadFile(dir + "/fonts.tsv", report);
    fonts.setFontDirectory(dir + "/fonts");
    text.setReport(report);
    pictures.setReport(report);
    renderer.setReport(report);
  }
  std::string assetDir;
  // Order matters: pictures is handed fonts and text, and renderer all three, so they are declared
  // first.
  desktop::FontTable fonts;
  desktop::TextRaster text;
  desktop::PicturePixels pictures;
  desktop::Gles2Renderer renderer;
};

GlSurface::GlSurface() = default;

GlSurface::~GlSurface() {
  if (drawing_ && !isCurrent()) drawing_->renderer.contextLost();
}

bool GlSurface::anyContextCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

bool GlSurface::isCurrent() const {
  // Without the null test, a surface never given a context would match a thread that has none, as
  // EGL_NO_CONTEXT is null too.
  return context_ != nullptr && eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

void GlSurface::created() {
  if (drawing_) drawing_->renderer.contextLost();
  context_ = eglGetCurrentContext();
}

void GlSurface::resized(int width, int height) {
  width_ = width;
  height_ = height;
}

void GlSurface::draw(engine::Director& director, const std::string& assetDir) {
  // Another asset folder (a game started again elsewhere): its own pictures.
  if (drawing_ && drawing_->assetDir != assetDir) drawing_.reset();
  if (!drawing_) drawing_ = std::make_unique<Drawing>(assetDir);
  drawing_->renderer.setSurfaceSize(width_, height_);
  engine::renderFrame(director, drawing_->renderer);
}

}  // namespace jnihost
