// The native side of org.featherkin.engine.GameNative: turns the Java arguments into the game
// session's and back. The declarations come from the header javac writes for the class, so a
// signature that drifts from the Java source does not compile.
#include <jni.h>

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "game/app/AppDelegate.h"
#include "org_featherkin_engine_GameNative.h"
#include "platform/jni/GameSession.h"
#include "platform/jni/JniHostCalls.h"

namespace {

jnihost::GameSession& game() { return jnihost::session(); }

// Runs one call; nothing thrown inside may cross into the virtual machine.
template <class F>
void guarded(const char* method, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    game().refuse(method, std::string("the game failed: ") + e.what());
  } catch (...) {
    game().refuse(method, "the game failed");
  }
}

// A Java string as UTF-8; false (with a log line naming the argument) for null, text with a lone
// surrogate, or a NUL character (which would cut a path short where the system reads it).
bool text(JNIEnv* env, jstring s, const char* method, const char* name, std::string& out) {
  if (!s) {
    game().refuse(method, std::string(name) + " is null");
    return false;
  }
  const jsize n = env->GetStringLength(s);
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(wide.data()));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    game().refuse(method, std::string(name) + " cannot be read");
    return false;
  }
  if (!jnihost::utf16ToUtf8(wide, out) || out.find('\0') != std::string::npos) {
    game().refuse(method, std::string(name) + " is not valid text");
    return false;
  }
  return true;
}

// Drained lines as a Java string. Null, with the virtual machine's exception pending, when it
// has no room for them; the log then says what was lost.
jstring javaString(JNIEnv* env, const std::string& utf8, const char* method) {
  const std::u16string wide = jnihost::utf8ToUtf16(utf8);
  jstring s =
      env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
  if (!s) {
    game().refuse(method, "no room for " + std::to_string(utf8.size()) + " bytes of lines; lost");
  }
  return s;
}

}  // namespace

extern "C" {

JNIEXPORT jintArray JNICALL Java_org_featherkin_engine_GameNative_contextAttributes(JNIEnv* env,
                                                                                    jclass) {
  jintArray out = nullptr;
  guarded("contextAttributes", [&] {
    const engine::ContextAttributes a = AppDelegate().contextAttributes();
    const jint bits[] = {a.red, a.green, a.blue, a.alpha, a.depth, a.stencil};
    out = env->NewIntArray(6);
    if (out) env->SetIntArrayRegion(out, 0, 6, bits);
  });
  return out;
}

JNIEXPORT jboolean JNICALL Java_org_featherkin_engine_GameNative_start(JNIEnv* env, jclass,
                                                                       jstring assetsDir,
                                                                       jstring settingsPath,
                                                                       jlong seed) {
  bool started = false;
  guarded("start", [&] {
    std::string assets, settings;
    if (!text(env, assetsDir, "start", "assetsDir", assets) ||
        !text(env, settingsPath, "start", "settingsPath", settings)) {
      return;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
      game().refuse("start", "no virtual machine");
      return;
    }
    auto host = std::make_unique<jnihost::JniHostCalls>(vm, &game().hostLog());
    started = game().start(assets, settings, seed, std::move(host));
  });
  return started ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_frame(JNIEnv*, jclass,
                                                                   jfloat seconds) {
  guarded("frame", [&] { game().frame(seconds); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_touch(JNIEnv*, jclass, jint phase,
                                                                   jint id, jfloat x, jfloat y) {
  guarded("touch", [&] { game().touch(phase, id, x, y); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_backKey(JNIEnv*, jclass) {
  guarded("backKey", [&] { game().backKey(); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_background(JNIEnv*, jclass) {
  guarded("background", [&] { game().background(); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_foreground(JNIEnv*, jclass) {
  guarded("foreground", [&] { game().foreground(); });
}

JNIEXPORT jboolean JNICALL Java_org_featherkin_engine_GameNative_startScene(JNIEnv* env, jclass,
                                                                            jstring name) {
  bool started = false;
  guarded("startScene", [&] {
    std::string screen;
    if (!text(env, name, "startScene", "name", screen)) return;
    started = game().startScene(screen);
  });
  return started ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_traceGlobals(JNIEnv*, jclass) {
  guarded("traceGlobals", [&] { game().traceGlobals(); });
}

JNIEXPORT jstring JNICALL Java_org_featherkin_engine_GameNative_drainTrace(JNIEnv* env, jclass) {
  jstring out = nullptr;
  guarded("drainTrace", [&] { out = javaString(env, game().drainTrace(), "drainTrace"); });
  return out;
}

JNIEXPORT jstring JNICALL Java_org_featherkin_engine_GameNative_drainLog(JNIEnv* env, jclass) {
  jstring out = nullptr;
  guarded("drainLog", [&] { out = javaString(env, game().drainLog(), "drainLog"); });
  return out;
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_audio(JNIEnv* env, jclass,
                                                                   jshortArray frames) {
  static_assert(std::is_same_v<jshort, std::int16_t>);
  guarded("audio", [&] {
    if (!frames) {
      game().refuse("audio", "frames is null");
      return;
    }
    const jsize n = env->GetArrayLength(frames);
    // The audio thread's own buffer, kept from pull to pull: no allocation once it has grown.
    thread_local std::vector<jshort> buffer;
    buffer.resize(static_cast<std::size_t>(n));
    game().audio(buffer.data(), buffer.size());
    env->SetShortArrayRegion(frames, 0, n, buffer.data());
  });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_surfaceCreated(JNIEnv*, jclass) {
  guarded("surfaceCreated", [&] { game().surfaceCreated(); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_surfaceChanged(JNIEnv*, jclass,
                                                                            jint width,
                                                                            jint height) {
  guarded("surfaceChanged", [&] { game().surfaceChanged(width, height); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_draw(JNIEnv*, jclass) {
  guarded("draw", [&] { game().draw(); });
}

JNIEXPORT void JNICALL Java_org_featherkin_engine_GameNative_stop(JNIEnv*, jclass) {
  guarded("stop", [&] { game().stop(); });
}

}  // extern "C"
