// The C++ side's calls into the page (linked with --js-library). Each forwards to the page's
// FKPage object (featherkin-page.js), which owns the canvas, Web Audio, speech and local storage.
mergeInto(LibraryManager.library, {
  fkjs_begin_frame: function () { FKPage.beginFrame(); },
  fkjs_add_picture: function (id, w, h, pixels, stamps) {
    FKPage.addPicture(id, w, h, HEAPU8.subarray(pixels, pixels + w * h * 4), UTF8ToString(stamps));
  },
  fkjs_file_image: function (path, size) {
    var s = FKPage.fileImageSize(UTF8ToString(path));
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
    return s[0] > 0 ? 1 : 0;
  },
  fkjs_draw_image: function (id, path, sx, sy, sw, sh, m, r, g, b, a, smooth) {
    FKPage.drawImage(id, path ? UTF8ToString(path) : null, sx, sy, sw, sh,
                     HEAPF32.subarray(m >> 2, (m >> 2) + 6), r, g, b, a, smooth !== 0);
  },
  fkjs_draw_text: function (text, font, numbers, colours, shadow) {
    FKPage.drawText(UTF8ToString(text), UTF8ToString(font),
                    HEAPF32.subarray(numbers >> 2, (numbers >> 2) + 16),
                    HEAPU8.subarray(colours, colours + 8), shadow !== 0);
  },
  fkjs_draw_particles: function (id, quads, count, additive) {
    FKPage.drawParticles(id, HEAPF32.subarray(quads >> 2, (quads >> 2) + count * 8), count,
                         additive !== 0);
  },
  fkjs_fill_triangles: function (points, count, m, r, g, b, a) {
    FKPage.fillTriangles(HEAPF32.subarray(points >> 2, (points >> 2) + count * 2), count,
                         HEAPF32.subarray(m >> 2, (m >> 2) + 6), r, g, b, a);
  },
  fkjs_fill_canvas: function (r, g, b, a) { FKPage.fillCanvas(r, g, b, a); },
  fkjs_push_clip: function (x, y, w, h) { FKPage.pushClip(x, y, w, h); },
  fkjs_pop_clip: function () { FKPage.popClip(); },
  fkjs_caption: function (text) { FKPage.caption(UTF8ToString(text)); },
  fkjs_snap: function (name) { return FKPage.snap(UTF8ToString(name)) ? 1 : 0; },

  fkjs_sound_known: function (name) { return FKPage.audio.known(UTF8ToString(name)) ? 1 : 0; },
  fkjs_sound_samples: function (name, samples, frames, rate) {
    FKPage.audio.addSamples(UTF8ToString(name),
                            HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2), frames,
                            rate);
  },
  fkjs_sound_file: function (name, bytes, length) {
    FKPage.audio.addFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
  },
  fkjs_audio: function (verb, id, name, loop, pitch, pan, gain) {
    return FKPage.audio.call(verb, id, name ? UTF8ToString(name) : "", loop !== 0, pitch, pan,
                             gain) ? 1 : 0;
  },

  fkjs_speak: function (text) { return FKPage.speech.speak(UTF8ToString(text)) ? 1 : 0; },
  fkjs_stop_speech: function () { FKPage.speech.stop(); },
  fkjs_speech_state: function () { return FKPage.speech.state(); },

  fkjs_store_load: function () {
    var text = FKPage.store.load();
    if (text === null) return 0;
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
  },
  fkjs_store_save: function (text) { return FKPage.store.save(UTF8ToString(text)) ? 1 : 0; },
  fkjs_log: function (line) { FKPage.log(UTF8ToString(line)); },
});
