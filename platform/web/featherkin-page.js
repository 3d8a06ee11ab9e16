// The page around the game's WebAssembly module: the canvas (1024 x 768, letterboxed in the
// window), touch and mouse, the back key (Escape, Backspace or the browser's back navigation),
// the hidden tab as the background, Web Audio, the browser's voice and local storage.
//
//   index.html                      plays the game
//   index.html?names=1              prints each placeholder picture's name on it
//   index.html?mute=1&seed=N        without sound; another seed for the game's random draws
//   index.html?script=URL[&args=A]  runs the player script at URL exactly as featherkin-sim does
//                                   (A: its command-line arguments; without it the script's own
//                                   "#! " lines) and writes the trace into the page: #trace (as
//                                   text), #trace-b64 (base64 of its UTF-8), #errors, #snaps (a
//                                   PNG for each `snap FILE`, named by FILE); the body's
//                                   data-done turns "1" and data-exit holds the exit code.
"use strict";

var FKPage = (function () {
  var W = 1024, H = 768;
  var canvas = null, ctx = null;
  var pictures = [];        // id -> canvas with the picture made by the module
  var files = {};           // module path -> canvas with the decoded image file
  var tinted = new Map();   // key -> tinted copy
  var fontFamilies = {};    // upper-case base name of a game font -> CSS family
  var fallbackFamilies = [];
  var captionFamily = "sans-serif";
  var smallFamily = "sans-serif";
  var snaps = {};
  var STORE_KEY = "featherkin.settings";

  function log(line) { console.log(line); }

  // ---- Fonts: the files the font table names, served beside the page -------------------------
  function baseName(p) { return p.replace(/^.*[\/\\]/, ""); }
  function familyOf(file) { return "fk-" + baseName(file).replace(/[^A-Za-z0-9]/g, "-"); }

  async function loadFonts(FS, served) {
    var table = "";
    try { table = FS.readFile("/assets/fonts.tsv", { encoding: "utf8" }); } catch (e) { }
    var faces = {};
    async function face(family, source) {
      if (faces[family] !== undefined) return faces[family];
      faces[family] = false;
      try {
        var f = new FontFace(family, source);
        await f.load();
        document.fonts.add(f);
        faces[family] = true;
      } catch (e) {
        log("featherkin: cannot load the font " + family + ": " + e);
      }
      return faces[family];
    }
    async function fileFace(file) {
      var name = baseName(file);
      if (served.indexOf(name) < 0) return null;
      return (await face(familyOf(name), "url(fonts/" + encodeURIComponent(name) + ")"))
          ? familyOf(name) : null;
    }
    var builtIn = await fileFace("DejaVuSans.ttf");
    var lines = table.split("\n");
    var fallbacks = [];
    for (var i = 0; i < lines.length; ++i) {
      var line = lines[i].replace(/\r$/, "");
      if (!line.trim() || line.trim()[0] === "#") continue;
      var tab = line.indexOf("\t");
      if (tab < 0) continue;
      var name = line.slice(0, tab).trim(), file = line.slice(tab + 1).trim();
      var fam = await fileFace(file);
      if (!fam) continue;
      if (name === "*") fallbacks.push(fam);
      else if (fontFamilies[baseName(name).toUpperCase()] === undefined)
        fontFamilies[baseName(name).toUpperCase()] = fam;
    }
    // The game's own font files (assets/fonts/NAME) win over the table.
    var own = [];
    try { own = FS.readdir("/assets/fonts").filter(function (n) { return n[0] !== "."; }); }
    catch (e) { }
    for (var k = 0; k < own.length; ++k) {
      var bytes = FS.readFile("/assets/fonts/" + own[k]);
      var fam2 = "fk-own-" + own[k].replace(/[^A-Za-z0-9]/g, "-");
      if (await face(fam2, bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)))
        fontFamilies[own[k].toUpperCase()] = fam2;
    }
    fallbackFamilies = fallbacks.concat(builtIn ? [builtIn] : []);
    if (!fallbackFamilies.length) fallbackFamilies = ["sans-serif"];
    captionFamily = fontFamilies["CAPTION"] || fallbackFamilies[0];
    smallFamily = fallbackFamilies[0];
  }

  function familyFor(name) {
    return fontFamilies[baseName(name).toUpperCase()] || fallbackFamilies[0] || "sans-serif";
  }
  function cssFont(px, family) { return px + 'px "' + family + '"'; }

  // ---- Image files among the module's files, decoded before the game starts ------------------
  // `problemOf(path)`, when given, says why a file must not be decoded (empty: it may be): a
  // small file can claim a size no canvas can hold.
  async function loadImages(FS, problemOf) {
    var paths = [];
    (function walk(dir) {
      var names = [];
      try { names = FS.readdir(dir); } catch (e) { return; }
      names.forEach(function (n) {
        if (n === "." || n === "..") return;
        var p = dir + "/" + n;
        var st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else if (/\.(png|jpe?g|webp)$/i.test(n)) paths.push(p);
      });
    })("/assets");
    for (var i = 0; i < paths.length; ++i) {
      var problem = problemOf ? problemOf(paths[i]) : "";
      if (problem) {
        log("featherkin: " + problem);
        continue;
      }
      try {
        var bytes = FS.readFile(paths[i]);
        var bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: "none" });
        var c = document.createElement("canvas");
        c.width = bitmap.width;
        c.height = bitmap.height;
        c.getContext("2d").drawImage(bitmap, 0, 0);
        files[paths[i]] = c;
      } catch (e) {
        log("featherkin: " + paths[i] + ": cannot decode the picture; drawing a placeholder");
      }
    }
  }

  // A file saved with its colours multiplied by their alpha, divided back.
  function premultipliedCopy(path) {
    var src = files[path];
    if (!src) return null;
    var c = document.createElement("canvas");
    c.width = src.width;
    c.height = src.height;
    var x = c.getContext("2d");
    var data = src.getContext("2d").getImageData(0, 0, src.width, src.height);
    var p = data.data;
    for (var i = 0; i < p.length; i += 4) {
      var a = p[i + 3];
      if (a === 0 || a === 255) continue;
      for (var k = 0; k < 3; ++k) p[i + k] = Math.min(255, Math.floor(p[i + k] * 255 / a));
    }
    x.putImageData(data, 0, 0);
    return c;
  }

  function fileImage(key) {
    if (files[key]) return files[key];
    var marker = "\npremultiplied";
    if (key.endsWith(marker)) {
      var c = premultipliedCopy(key.slice(0, -marker.length));
      if (c) files[key] = c;
      return c;
    }
    return null;
  }

  // ---- Drawing ---------------------------------------------------------------------------------
  function tint(img, key, r, g, b) {
    var k = key + "|" + r + "," + g + "," + b;
    var t = tinted.get(k);
    if (t) return t;
    if (tinted.size > 600) tinted.clear();
    t = document.createElement("canvas");
    t.width = img.width;
    t.height = img.height;
    var x = t.getContext("2d");
    x.drawImage(img, 0, 0);
    x.globalCompositeOperation = "multiply";
    x.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
    x.fillRect(0, 0, t.width, t.height);
    x.globalCompositeOperation = "destination-in";
    x.drawImage(img, 0, 0);
    tinted.set(k, t);
    return t;
  }

  function reset() {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = "source-over";
  }

  function fontBox(font) {
    ctx.font = font;
    var m = ctx.measureText("Hg");
    var asc = m.fontBoundingBoxAscent, desc = m.fontBoundingBoxDescent;
    if (!(asc > 0)) { asc = m.actualBoundingBoxAscent; desc = m.actualBoundingBoxDescent; }
    return { ascent: asc, descent: desc, height: asc + desc };
  }

  // Lines of a text: paragraphs split at '\n', each wrapped at spaces to `wrap` (0: no wrap) as
  // the desktop wraps them; a word longer than the wrap keeps a line of its own.
  function layoutLines(x, text, wrap) {
    var out = [];
    text.split("\n").forEach(function (para) {
      para = para.replace(/\r$/, "");
      if (wrap <= 0) { out.push(para); return; }
      var current = "", any = false;
      para.split(" ").forEach(function (word) {
        var candidate = current === "" ? word : current + " " + word;
        if (current === "" || x.measureText(candidate).width <= wrap) current = candidate;
        else { out.push(current); current = word; }
        any = true;
      });
      if (any) out.push(current);
    });
    return out;
  }

  // Text with a rim: the rim drawn `outline` wide around the glyphs, the face over it.
  function rimmedText(x, line, cx, baseline, outline, rim) {
    x.lineJoin = "round";
    x.lineWidth = outline * 2;
    x.strokeStyle = rim;
    x.strokeText(line, cx, baseline);
    x.fillStyle = "#fff";
    x.fillText(line, cx, baseline);
  }

  function stamp(c, w, h, stamps) {
    var x = c.getContext("2d");
    x.textAlign = "center";
    x.textBaseline = "alphabetic";
    if (stamps.number !== undefined) {
      var px = Math.max(8, Math.floor(h * 45 / 100));
      var font = cssFont(px, captionFamily);
      var box = fontBox(font);
      x.font = font;
      rimmedText(x, stamps.number, w / 2, (h - box.height) / 2 + box.ascent,
                 Math.max(1, Math.floor(px / 14)), "rgb(60,40,70)");
    }
    if (stamps.caption) {
      var lines = stamps.caption.lines, b = stamps.caption.box;
      var n = lines.length;
      // The largest size at which every line fits its box, but not past 64 px nor below 6.
      var size = Math.min(64, Math.max(6, Math.floor(b[3] / (n * 1.08))));
      var lineH = 0;
      for (; size >= 6; size = size > 12 ? Math.floor(size * 9 / 10) : size - 1) {
        x.font = cssFont(size, captionFamily);
        var widest = 0;
        lines.forEach(function (l) { widest = Math.max(widest, x.measureText(l).width); });
        lineH = Math.ceil(fontBox(x.font).height);
        if (widest <= b[2] && lineH * n <= b[3] + size / 3) break;
      }
      if (size < 6) size = 6;
      var f = cssFont(size, captionFamily);
      var fb = fontBox(f);
      lineH = Math.ceil(fb.height);
      x.font = f;
      var outline = Math.max(1, Math.floor(size / 12));
      var y = Math.floor(b[1] + (b[3] - lineH * n) / 2);
      lines.forEach(function (l) {
        // The desktop draws the rim a whole outline wider than the face on every side and the
        // face an outline in: the face sits an outline below the line's top.
        rimmedText(x, l, b[0] + b[2] / 2, y + outline + fb.ascent, outline, stamps.caption.rim);
        y += lineH;
      });
    }
    if (stamps.tag) {
      var label = stamps.tag.text, tpx = Math.min(13, Math.max(9, Math.floor(h / 10)));
      for (; tpx >= 7; --tpx) {
        x.font = cssFont(tpx, smallFamily);
        if (x.measureText(label).width <= w - 6) break;
      }
      var tb = fontBox(x.font);
      var tw = Math.ceil(x.measureText(label).width), th = Math.ceil(tb.height);
      var pillW = Math.min(tw + 8, w), top = stamps.tag.y - th;
      x.fillStyle = "rgba(255,255,255," + (170 / 255) + ")";
      x.beginPath();
      x.roundRect(stamps.tag.x - pillW / 2, top, pillW, th, th / 2);
      x.fill();
      x.fillStyle = "rgb(45,35,55)";
      x.fillText(label, stamps.tag.x, top + tb.ascent);
    }
  }

  var clipDepth = 0;

  var page = {
    log: log,
    setCanvas: function (c) { canvas = c; ctx = c.getContext("2d"); },
    loadFonts: loadFonts,
    loadImages: loadImages,
    snaps: snaps,

    beginFrame: function () {
      while (clipDepth > 0) { ctx.restore(); --clipDepth; }
      reset();
    },
    addPicture: function (id, w, h, pixels, stampsJson) {
      var c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      var data = new ImageData(new Uint8ClampedArray(pixels), w, h);
      c.getContext("2d").putImageData(data, 0, 0);
      try { stamp(c, w, h, JSON.parse(stampsJson)); } catch (e) { log("featherkin: " + e); }
      pictures[id] = c;
    },
    fileImageSize: function (key) {
      var img = fileImage(key);
      return img ? [img.width, img.height] : [0, 0];
    },
    drawImage: function (id, path, sx, sy, sw, sh, m, r, g, b, a, smooth) {
      var img = id >= 0 ? pictures[id] : fileImage(path);
      if (!img || a <= 0) return;
      if (r !== 255 || g !== 255 || b !== 255) img = tint(img, id >= 0 ? "#" + id : path, r, g, b);
      ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
      ctx.globalAlpha = a / 255;
      ctx.globalCompositeOperation = "source-over";
      ctx.imageSmoothingEnabled = smooth;
      ctx.drawImage(img, sx, sy, sw, sh, sx, sy, sw, sh);
      ctx.imageSmoothingEnabled = true;
    },
    drawText: function (text, font, n, col, shadow) {
      var fontSize = n[0], lineH = n[1], boxW = n[2], hA = n[4], vA = n[5];
      var cw = n[6], ch = n[7];
      var css = cssFont(fontSize, familyFor(font));
      ctx.setTransform(n[8], n[9], n[10], n[11], n[12], n[13]);
      ctx.font = css;
      var lines = layoutLines(ctx, text, boxW > 0 ? boxW : 0);
      var widths = lines.map(function (l) { return ctx.measureText(l).width; });
      var bw = Math.max(boxW > 0 ? boxW : 0, Math.max.apply(null, widths.concat([0])));
      var bh = lineH * lines.length;
      var x = (cw - bw) / 2, y = (ch - bh) / 2;
      if (boxW > 0) {
        x = hA === 0 ? 0 : hA === 1 ? (cw - bw) / 2 : cw - bw;
        y = vA === 0 ? ch - bh : vA === 1 ? (ch - bh) / 2 : 0;
      }
      var box = fontBox(css);
      function pass(ox, oy, r, g, b, a) {
        if (a <= 0) return;
        ctx.save();
        ctx.translate(x + ox, y + oy + bh);
        ctx.scale(1, -1);
        ctx.globalAlpha = a / 255;
        ctx.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
        ctx.textAlign = "left";
        ctx.textBaseline = "alphabetic";
        for (var i = 0; i < lines.length; ++i) {
          var lx = hA === 0 ? 0 : hA === 1 ? (bw - widths[i]) / 2 : bw - widths[i];
          ctx.fillText(lines[i], lx, i * lineH + (lineH - box.height) / 2 + box.ascent);
        }
        ctx.restore();
      }
      if (shadow) pass(n[14], n[15], col[4], col[5], col[6], col[7]);
      pass(0, 0, col[0], col[1], col[2], col[3]);
      ctx.globalAlpha = 1;
    },
    drawParticles: function (id, q, count, additive) {
      var img = pictures[id];
      if (!img) return;
      ctx.globalCompositeOperation = additive ? "lighter" : "source-over";
      for (var i = 0; i < count; ++i) {
        var o = i * 8, s = q[o + 2];
        var r = Math.round(q[o + 4] * 7) * 36, g = Math.round(q[o + 5] * 7) * 36,
            b = Math.round(q[o + 6] * 7) * 36;
        r = Math.min(255, r); g = Math.min(255, g); b = Math.min(255, b);
        var t = (r === 252 && g === 252 && b === 252) ? img : tint(img, "#" + id, r, g, b);
        ctx.setTransform(1, 0, 0, 1, q[o], q[o + 1]);
        ctx.rotate(q[o + 3] * Math.PI / 180);
        ctx.globalAlpha = Math.max(0, Math.min(1, q[o + 7]));
        ctx.drawImage(t, -s / 2, -s / 2, s, s);
      }
      reset();
    },
    fillTriangles: function (p, count, m, r, g, b, a) {
      ctx.setTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
      ctx.globalAlpha = a / 255;
      ctx.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
      ctx.beginPath();
      for (var i = 0; i + 2 < count; i += 3) {
        ctx.moveTo(p[i * 2], p[i * 2 + 1]);
        ctx.lineTo(p[i * 2 + 2], p[i * 2 + 3]);
        ctx.lineTo(p[i * 2 + 4], p[i * 2 + 5]);
        ctx.closePath();
      }
      ctx.fill();
      reset();
    },
    fillCanvas: function (r, g, b, a) {
      reset();
      ctx.globalAlpha = a / 255;
      ctx.fillStyle = "rgb(" + r + "," + g + "," + b + ")";
      ctx.fillRect(0, 0, W, H);
      ctx.globalAlpha = 1;
    },
    pushClip: function (x, y, w, h) {
      ctx.save();
      ++clipDepth;
      reset();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    },
    popClip: function () {
      if (clipDepth > 0) { ctx.restore(); --clipDepth; }
    },
    // White words on a dark rounded panel at the top of the canvas, between the corner buttons,
    // as the window draws them (speech without a voice, the host's notices): no screen puts
    // what a child must tap first there, and touches pass through.
    lastCaption: "",
    caption: function (text) {
      page.lastCaption = text;
      var fontSize = 26, margin = 18, maxWidth = 700 - 2 * margin;
      reset();
      var css = cssFont(fontSize, captionFamily);
      ctx.font = css;
      var lines = layoutLines(ctx, text, maxWidth);
      var lineH = Math.round(fontSize * 1.25);
      var bh = lineH * lines.length;
      var panelW = maxWidth + 2 * margin, panelH = bh + 2 * margin;
      var px = (W - panelW) / 2, top = 10;
      ctx.fillStyle = "rgba(35,30,50," + (210 / 255) + ")";
      ctx.beginPath();
      ctx.roundRect(px, top, panelW, panelH, 18);
      ctx.fill();
      var box = fontBox(css);
      ctx.fillStyle = "#fff";
      ctx.textAlign = "center";
      ctx.textBaseline = "alphabetic";
      for (var i = 0; i < lines.length; ++i) {
        ctx.fillText(lines[i], W / 2,
                     top + margin + i * lineH + (lineH - box.height) / 2 + box.ascent);
      }
      reset();
    },
    snap: function (name) {
      try {
        snaps[name] = canvas.toDataURL("image/png");
        return true;
      } catch (e) {
        log("featherkin: snap " + name + ": " + e);
        return false;
      }
    },
  };

  // ---- Sound -----------------------------------------------------------------------------------
  page.audio = (function () {
    var actx = null, samples = {}, decoded = {}, music = null, musicVolume = 1, effects = {};
    function context() {
      if (!actx) {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return null;
        try { actx = new AC(); } catch (e) { return null; }
      }
      return actx;
    }
    function buffer(name) { return decoded[name] || samples[name] || null; }
    // A source of the named sound from `offset` seconds, through a gain (and a pan).
    function start(name, loop, rate, pan, gain, offset) {
      var c = context(), buf = buffer(name);
      if (!c || !buf) return null;
      var src = c.createBufferSource();
      src.buffer = buf;
      src.loop = loop;
      src.playbackRate.value = rate > 0 ? rate : 1;
      var g = c.createGain();
      g.gain.value = gain;
      var node = g;
      if (c.createStereoPanner) {
        var p = c.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        p.connect(g);
        node = p;
      }
      src.connect(node);
      g.connect(c.destination);
      src.start(0, offset % buf.duration);
      return { src: src, gain: g, name: name, loop: loop, rate: rate, pan: pan,
               volume: gain, started: c.currentTime - offset / (rate > 0 ? rate : 1),
               paused: false, offset: 0 };
    }
    function stop(s) { if (s && !s.paused) { try { s.src.stop(); } catch (e) { } } }
    function pause(s) {
      if (!s || s.paused) return;
      s.offset = (actx.currentTime - s.started) * (s.rate > 0 ? s.rate : 1);
      stop(s);
      s.paused = true;
    }
    function resume(s) {
      if (!s || !s.paused) return s;
      return start(s.name, s.loop, s.rate, s.pan, s.volume, s.offset);
    }
    return {
      // What plays, for the page's own checks: the music's name and whether it is paused.
      music: function () { return music ? { name: music.name, paused: music.paused } : null; },
      unlock: function () { var c = context(); if (c && c.state === "suspended") c.resume(); },
      known: function (name) { return !!samples[name]; },
      addSamples: function (name, pcm, frames, rate) {
        var c = context();
        if (!c || frames <= 0) return;
        var buf = c.createBuffer(2, frames, rate);
        var l = buf.getChannelData(0), r = buf.getChannelData(1);
        for (var i = 0; i < frames; ++i) {
          l[i] = pcm[i * 2] / 32768;
          r[i] = pcm[i * 2 + 1] / 32768;
        }
        samples[name] = buf;
      },
      addFile: function (name, bytes) {
        var c = context();
        if (!c) return;
        c.decodeAudioData(bytes.buffer).then(function (buf) { decoded[name] = buf; },
          function () { log("featherkin: sounds/" + name + ": cannot decode; synthesizing"); });
      },
      call: function (verb, id, name, loop, pitch, pan, gain) {
        switch (verb) {
          case 0:  // play music
            stop(music);
            music = start(name, loop, 1, 0, musicVolume, 0);
            return true;
          case 1: stop(music); music = null; return true;
          case 2: pause(music); return true;
          case 3: music = resume(music); return true;
          case 4:
            musicVolume = gain;
            if (music && !music.paused) music.gain.gain.value = gain;
            if (music) music.volume = gain;
            return true;
          case 5: {  // play an effect
            stop(effects[id]);
            var e = start(name, loop, pitch, pan, gain, 0);
            if (!e) return false;
            effects[id] = e;
            e.src.onended = function () { if (effects[id] === e && !e.paused) delete effects[id]; };
            return true;
          }
          case 6: stop(effects[id]); delete effects[id]; return true;
          case 7:
            Object.keys(effects).forEach(function (k) { stop(effects[k]); });
            effects = {};
            return true;
          case 8: Object.keys(effects).forEach(function (k) { pause(effects[k]); }); return true;
          case 9:
            Object.keys(effects).forEach(function (k) {
              var r = resume(effects[k]);
              if (r) effects[k] = r; else delete effects[k];
            });
            return true;
          case 10: return !!effects[id];
        }
        return false;
      },
    };
  })();

  // ---- Speech ----------------------------------------------------------------------------------
  page.speech = (function () {
    var state = 0;  // 0 silent, 1 speaking, 2 failed
    return {
      speak: function (text) {
        var s = window.speechSynthesis;
        if (!s || !window.SpeechSynthesisUtterance || !s.getVoices().length) return false;
        var u = new SpeechSynthesisUtterance(text);
        u.onend = function () { if (state === 1) state = 0; };
        u.onerror = function (e) {
          state = e.error === "interrupted" || e.error === "canceled" ? 0 : 2;
        };
        state = 1;
        s.cancel();
        s.speak(u);
        return true;
      },
      stop: function () { if (window.speechSynthesis) window.speechSynthesis.cancel(); state = 0; },
      state: function () { return state; },
    };
  })();

  // ---- Settings --------------------------------------------------------------------------------
  page.store = {
    load: function () {
      try { return window.localStorage.getItem(STORE_KEY); } catch (e) { return null; }
    },
    save: function (text) {
      try { window.localStorage.setItem(STORE_KEY, text); return true; } catch (e) { return false; }
    },
  };

  return page;
})();

// ---- Starting up -------------------------------------------------------------------------------
(function () {
  var params = new URLSearchParams(window.location.search);
  var canvas = document.getElementById("game");
  FKPage.setCanvas(canvas);
  var ctx = canvas.getContext("2d");

  function message(text) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, 1024, 768);
    ctx.fillStyle = "#fff";
    ctx.font = '28px sans-serif';
    ctx.textAlign = "center";
    ctx.fillText(text, 512, 384);
  }

  // As large as the window allows, with the canvas's own shape; the rest is black bars.
  function fit() {
    var k = Math.min(window.innerWidth / 1024, window.innerHeight / 768);
    if (!(k > 0)) k = 1;
    canvas.style.width = Math.floor(1024 * k) + "px";
    canvas.style.height = Math.floor(768 * k) + "px";
  }
  window.addEventListener("resize", fit);
  fit();
  message("Loading\u2026");

  var ready = new Promise(function (resolve, reject) {
    window.Module = {
      canvas: canvas,
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); },
      onRuntimeInitialized: resolve,
      onAbort: reject,
    };
  });
  var s = document.createElement("script");
  s.src = "featherkin.js";
  s.onerror = function () { message("featherkin.js is missing: build the page with scripts/web"); };
  document.body.appendChild(s);

  function argsFromScript(text) {
    return text.split("\n").filter(function (l) { return l.indexOf("#! ") === 0; })
        .map(function (l) { return l.slice(3).trim(); }).join(" ");
  }

  function utf8Base64(text) {
    var bytes = new TextEncoder().encode(text), bin = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(bin);
  }

  async function runScript(url) {
    var out = document.getElementById("out");
    var text = "";
    var code = 2;
    try {
      var response = await fetch(url);
      if (!response.ok) throw new Error("HTTP " + response.status);
      text = await response.text();
    } catch (e) {
      document.getElementById("errors").textContent = "cannot read script " + url + ": " + e;
      document.body.dataset.exit = "2";
      document.body.dataset.done = "1";
      return;
    }
    var args = params.has("args") ? params.get("args") : argsFromScript(text);
    code = Module.ccall("fk_run_script", "number", ["string", "string"], [text, args]);
    var trace = Module.UTF8ToString(Module._fk_trace());
    document.getElementById("trace").textContent = trace;
    document.getElementById("trace-b64").textContent = utf8Base64(trace);
    document.getElementById("errors").textContent = Module.UTF8ToString(Module._fk_errors());
    var box = document.getElementById("snaps");
    Object.keys(FKPage.snaps).forEach(function (name) {
      var img = document.createElement("img");
      img.dataset.name = name;
      img.src = FKPage.snaps[name];
      box.appendChild(img);
    });
    out.hidden = false;
    document.body.dataset.exit = String(code);
    document.body.dataset.done = "1";
  }

  function play() {
    var seed = parseInt(params.get("seed") || "1", 10);
    if (!(seed >= 0)) seed = 1;
    Module._fk_start_game(params.get("names") === "1" ? 1 : 0, seed >>> 0,
                          params.get("mute") === "1" ? 1 : 0);

    // Touches: the mouse is touch 0; each finger gets its own id from 1 up.
    var pointers = {}, nextFinger = 1;
    function toDesign(e) {
      var r = canvas.getBoundingClientRect();
      var u = Math.max(0, Math.min(1, (e.clientX - r.left) / r.width));
      var v = Math.max(0, Math.min(1, (e.clientY - r.top) / r.height));
      return [u * 1024, (1 - v) * 768];
    }
    function cancelAll() {
      Object.keys(pointers).forEach(function (k) {
        var p = pointers[k];
        Module._fk_touch(3, p.id, p.at[0], p.at[1]);
      });
      pointers = {};
    }
    canvas.addEventListener("pointerdown", function (e) {
      FKPage.audio.unlock();
      if (e.pointerType === "mouse" && e.button !== 0) return;
      var id = e.pointerType === "mouse" ? 0 : nextFinger++;
      var at = toDesign(e);
      pointers[e.pointerId] = { id: id, at: at };
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { }
      Module._fk_touch(0, id, at[0], at[1]);
      e.preventDefault();
    });
    canvas.addEventListener("pointermove", function (e) {
      var p = pointers[e.pointerId];
      if (!p) return;
      p.at = toDesign(e);
      Module._fk_touch(1, p.id, p.at[0], p.at[1]);
    });
    function end(phase) {
      return function (e) {
        var p = pointers[e.pointerId];
        if (!p) return;
        if (phase === 2) p.at = toDesign(e);
        Module._fk_touch(phase, p.id, p.at[0], p.at[1]);
        delete pointers[e.pointerId];
      };
    }
    canvas.addEventListener("pointerup", end(2));
    canvas.addEventListener("pointercancel", end(3));
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

    // The back key: Escape or Backspace, and the browser's back navigation.
    function isBack(e) { return e.key === "Escape" || e.key === "Backspace"; }
    window.addEventListener("keydown", function (e) {
      FKPage.audio.unlock();
      if (!isBack(e)) return;
      e.preventDefault();
      if (!e.repeat) Module._fk_back(0);
    });
    window.addEventListener("keyup", function (e) {
      if (!isBack(e)) return;
      e.preventDefault();
      Module._fk_back(1);
    });
    history.pushState({ featherkin: true }, "");
    window.addEventListener("popstate", function () {
      Module._fk_back(0);
      Module._fk_back(1);
      history.pushState({ featherkin: true }, "");
    });

    // A hidden tab is the background.
    document.addEventListener("visibilitychange", function () {
      if (document.hidden) cancelAll();
      Module._fk_visibility(document.hidden ? 1 : 0);
    });
    window.addEventListener("blur", cancelAll);

    FKPage.sceneName = function () { return Module.UTF8ToString(Module._fk_scene_name()); };

    function frame(t) {
      if (Module._fk_frame(t / 1000)) {
        requestAnimationFrame(frame);
      } else {
        message("The game has ended. Reload the page to play again.");
      }
    }
    requestAnimationFrame(frame);
  }

  ready.then(async function () {
    var served = [];
    try {
      served = await (await fetch("fonts/index.json")).json();
    } catch (e) {
      console.warn("featherkin: no fonts/index.json; texts use the browser's own fonts");
    }
    await FKPage.loadFonts(Module.FS, served);
    await FKPage.loadImages(Module.FS, function (path) {
      return Module.ccall("fk_picture_problem", "string", ["string"], [path]);
    });
    if (params.has("script")) await runScript(params.get("script"));
    else play();
  }, function (why) {
    message("The game could not start: " + why);
    document.body.dataset.done = "1";
    document.body.dataset.exit = "3";
  });
})();
