// The page's functions the module calls (platform/web/library.js forwards each to the page's
// FKPage object). Canvas coordinates are pixels of the 1024 x 768 canvas, origin top left.
#pragma once

#include <cstdint>

extern "C" {
// --- Drawing ---------------------------------------------------------------------------------
void fkjs_begin_frame();
// RGBA pixels of a picture made here, with the texts to print on it (JSON, see WebRenderer).
void fkjs_add_picture(int id, int width, int height, const std::uint8_t* pixels,
                      const char* stamps);
// The pixel size of an image file the page decoded from the module's files; 0 when it has none.
int fkjs_file_image(const char* path, int* size);
// Draws the source rectangle of a picture (id >= 0) or an image file (path) through the affine
// map m (a, b, c, d, e, f: texture pixels to canvas pixels), multiplied by the colour.
void fkjs_draw_image(int id, const char* path, float sx, float sy, float sw, float sh,
                     const float* m, int r, int g, int b, int a, int smooth);
// numbers: font size, line height, box width, box height, h-align, v-align, content width,
// content height, m (6), shadow offset x, y. colours: text RGBA, shadow RGBA.
void fkjs_draw_text(const char* text, const char* font, const float* numbers,
                    const std::uint8_t* colours, int shadow);
// quads: x, y (canvas), size, rotation (degrees clockwise), r, g, b, a (0..1) each.
void fkjs_draw_particles(int id, const float* quads, int count, int additive);
void fkjs_fill_triangles(const float* points, int count, const float* m, int r, int g, int b,
                         int a);
void fkjs_fill_canvas(int r, int g, int b, int a);
void fkjs_push_clip(float x, float y, float w, float h);
void fkjs_pop_clip();
void fkjs_caption(const char* text);
// Keeps the canvas as it is now under the name, as a PNG; false when it cannot.
int fkjs_snap(const char* name);

// --- Sound -----------------------------------------------------------------------------------
int fkjs_sound_known(const char* name);
void fkjs_sound_samples(const char* name, const std::int16_t* stereo, int frames, int rate);
void fkjs_sound_file(const char* name, const std::uint8_t* bytes, int length);
// verb: see WebAudio.cpp.
int fkjs_audio(int verb, unsigned id, const char* name, int loop, float pitch, float pan,
               float gain);

// --- Speech ----------------------------------------------------------------------------------
// True when the browser has a voice and started speaking.
int fkjs_speak(const char* text);
void fkjs_stop_speech();
// 0 silent, 1 speaking, 2 the last speech failed.
int fkjs_speech_state();

// --- Store -----------------------------------------------------------------------------------
// The stored settings file (malloc'ed, for the caller to free), or null when there is none.
char* fkjs_store_load();
int fkjs_store_save(const char* text);
void fkjs_log(const char* line);
}
