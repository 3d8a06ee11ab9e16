/*
 * Carries the game's calls to static Java methods and converts text between UTF-8 and UTF-16.
 * JNI_OnLoad stores the virtual machine, and a JniHostCalls uses the one it was built with to get
 * the calling thread's JNIEnv. findStaticMethod() fills a HostMethod that callStaticVoid() later
 * takes, turning each argument into a Java string. Both clear a pending exception before they
 * return, since few JNI functions may be called while one is pending.
 */
#include "platform/jni/JniHostCalls.h"

#include "engine/base/Log.h"

namespace jnihost {

namespace {
JavaVM* g_vm = nullptr;

// Local references made during one call, released at its end.
class LocalRefs {
 public:
  explicit LocalRefs(JNIEnv* env) : env_(env) {}
  // A natively attached thread has no Java frame to return to, so without this its references
  // would pile up until it detached.
  ~LocalRefs() {
    for (jobject o : refs_) env_->DeleteLocalRef(o);
  }
  LocalRefs(const LocalRefs&) = delete;
  LocalRefs& operator=(const LocalRefs&) = delete;
  template <class T>
  T keep(T o) {
    // Null passes straight through, so the caller can still test the result for failure.
    if (o) refs_.push_back(o);
    return o;
  }

 private:
  JNIEnv* env_;
  std::vector<jobject> refs_;
};
}  // namespace

JavaVM* loadedVm() { return g_vm; }

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    char32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    bool ok = i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example C0 80 decodes to 0, below the two-byte minimum 0x80, so it is rejected.
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(u'\uFFFD');
      // Only the lead byte is skipped, so a good character after a broken sequence survives: E2 82
      // 41 gives U+FFFD twice, then "A".
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

bool utf16ToUtf8(const std::u16string& text, std::string& out) {
  out.clear();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // On failure out still holds the text converted so far, so it is only good when the result
      // is true.
      if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

JNIEnv* JniHostCalls::env() {
  if (!vm_) return nullptr;
  void* e = nullptr;
  // Succeeds on a thread that is already attached; attaching is left for the others.
  if (vm_->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(e);
  if (vm_->AttachCurrentThread(&e, nullptr) == JNI_OK) return static_cast<JNIEnv*>(e);
  return nullptr;
}

bool JniHostCalls::findStaticMethod(const std::string& className, const std::string& name,
                                    const std::string& signature, engine::HostMethod& out) {
  JNIEnv* e = env();
  if (!e) return false;
  LocalRefs refs(e);
  jclass cls = refs.keep(e->FindClass(className.c_str()));
  if (!cls || e->ExceptionCheck()) {
    e->ExceptionClear();
    return false;
  }
  jmethodID id = e->GetStaticMethodID(cls, name.c_str(), signature.c_str());
  if (!id || e->ExceptionCheck()) {
    e->ExceptionClear();
    return false;
  }
  // Written only on success, so a failed lookup leaves the caller's value as it was.
  out = {className, name, signature, reinterpret_cast<void*>(id)};
  return true;
}

void JniHostCalls::callStaticVoid(const engine::HostMethod& method,
                                  const std::vector<std::string>& args) {
  JNIEnv* e = env();
  if (!e || !method.native) return;
  LocalRefs refs(e);
  // The class is looked up again: a method id is only good together with its class.
  jclass cls = refs.keep(e->FindClass(method.className.c_str()));
  if (!cls || e->ExceptionCheck()) {
    e->ExceptionClear();
    return;
  }
  std::vector<jvalue> values;
  for (const std::string& a : args) {
    // NewStringUTF would expect Java's modified UTF-8, which writes characters past U+FFFF
    // differently, so the text goes over as UTF-16.
    const std::u16string wide = utf8ToUtf16(a);
    jvalue v;
    v.l = refs.keep(
        e->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size())));
    // One string that cannot be made drops the whole call; the method never runs with part of its
    // arguments.
    if (!v.l) {
      e->ExceptionClear();
      return;
    }
    values.push_back(v);
  }
  // Each argument goes as an object reference, and JNI takes no count: the method's signature must
  // declare exactly as many String parameters as args holds.
  e->CallStaticVoidMethodA(cls, reinterpret_cast<jmethodID>(method.native),
                           values.empty() ? nullptr : values.data());
  if (e->ExceptionCheck()) {
    e->ExceptionClear();
    if (log_) log_->writef("host method %s threw; the game goes on", method.name.c_str());
  }
}

}  // namespace jnihost

// Called by the virtual machine when the host loads the module.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  jnihost::g_vm = vm;
  // The same version env() asks GetEnv for.
  return JNI_VERSION_1_6;
}
