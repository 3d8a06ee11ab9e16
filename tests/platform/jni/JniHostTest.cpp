// The host bridge against a real Java virtual machine and a host class with the game's four
// static methods.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/Runtime.h"
#include "game/app/HostBridge.h"
#include "game/app/TextToSpeechController.h"
#include "platform/jni/JniHostCalls.h"
#include "tests/support/Harness.h"

namespace {

// The lambda runs once, on the first call, and later calls return the same pointer, since a
// process can hold only one Java virtual machine. A failed creation is kept too, as null, and
// SetUp then stops the test. The thread that creates the machine stays attached to it.
JavaVM* vm() {
  static JavaVM* theVm = [] {
    // Static so that the characters optionString points at outlive the lambda.
    static std::string cp = std::string("-Djava.class.path=") + FK_JAVA_CLASSES;
    JavaVMOption options[2];
    options[0].optionString = cp.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the machine does not know makes creation fail instead of being passed over.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return theVm;
}

// What the Java side recorded since the last call, as Java's own UTF-16 strings.
std::vector<std::u16string> drainWide() {
  JNIEnv* env = nullptr;
  // GetEnv attaches nothing: it finds an environment only on a thread that is already attached,
  // such as the one that created the machine.
  vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  jclass cls = env->FindClass(HostBridge::kHostClass);
  jmethodID id = env->GetStaticMethodID(cls, "drain", "()[Ljava/lang/String;");
  auto arr = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, id));
  std::vector<std::u16string> out;
  for (jsize i = 0; i < env->GetArrayLength(arr); ++i) {
    auto s = static_cast<jstring>(env->GetObjectArrayElement(arr, i));
    const jchar* chars = env->GetStringChars(s, nullptr);
    // Java does not promise a terminating zero, so the length is passed along. It counts UTF-16
    // units, two for a surrogate pair.
    out.emplace_back(reinterpret_cast<const char16_t*>(chars),
                     static_cast<std::size_t>(env->GetStringLength(s)));
    env->ReleaseStringChars(s, chars);
    // This thread never returns to Java code, which would free local references by itself, so each
    // string is released here.
    env->DeleteLocalRef(s);
  }
  env->DeleteLocalRef(arr);
  env->DeleteLocalRef(cls);
  return out;
}

// The same, for texts that are plain ASCII.
std::vector<std::string> drain() {
  std::vector<std::string> out;
  for (const std::u16string& w : drainWide()) out.emplace_back(w.begin(), w.end());
  return out;
}

class JniHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(vm(), nullptr);
    // The tests share one machine, so whatever an earlier test left recorded is thrown away first.
    drain();
  }
};

TEST_F(JniHost, TheGameReachesTheFourHostMethods) {
  support::EngineFixture fx;
  jnihost::JniHostCalls host(vm(), &fx.rt().log());
  fx.rt().setHost(&host);
  HostBridge::showInterstitial();
  HostBridge::showMore();
  TextToSpeechController::text_To_Speech("Select A Level", "");
  // The last two entries both come from the single text_To_Speech call, which stops running speech
  // before it plays the new text.
  EXPECT_EQ(drain(), (std::vector<std::string>{"showInterstitial", "showMore", "StopTextToSpeech",
                                               "PlayTextToSpeech:Select A Level"}));
}

TEST_F(JniHost, TextsArriveIntactIncludingCharactersBeyondAscii) {
  support::EngineFixture fx;
  jnihost::JniHostCalls host(vm());
  fx.rt().setHost(&host);
  // Accents, a bird from beyond the basic plane (a surrogate pair in Java), quotes.
  const std::string text = "Caf\xC3\xA9 \xF0\x9F\x90\xA6 \"it's\"";
  HostBridge::PlayTextToSpeech(text);
  // The bird's four bytes F0 9F 90 A6 decode to U+1F426, which Java holds as the units D83D DC26.
  EXPECT_EQ(drainWide(),
            (std::vector<std::u16string>{u"PlayTextToSpeech:Caf\u00E9 \U0001F426 \"it's\""}));
}

TEST_F(JniHost, MissingClassesMethodsOrSignaturesAreSkipped) {
  jnihost::JniHostCalls host(vm());
  engine::HostMethod m;
  // A failed JNI lookup leaves a Java exception pending, and further lookups are not allowed until
  // it is cleared. Running three failures and then a success on one host shows that each is
  // cleared. The third has a real name but the wrong parameter list.
  EXPECT_FALSE(host.findStaticMethod("com/example/NoSuchHost", "showMore", "()V", m));
  EXPECT_FALSE(host.findStaticMethod(HostBridge::kHostClass, "noSuchMethod", "()V", m));
  EXPECT_FALSE(host.findStaticMethod(HostBridge::kHostClass, "showMore", "(I)V", m));
  EXPECT_TRUE(host.findStaticMethod(HostBridge::kHostClass, "showMore", "()V", m));
  // The virtual machine is left clean: a later call works.
  host.callStaticVoid(m, {});
  EXPECT_EQ(drain(), (std::vector<std::string>{"showMore"}));
}

TEST_F(JniHost, AHostMethodThatThrowsIsClearedAndLogged) {
  engine::Log log;
  jnihost::JniHostCalls host(vm(), &log);
  engine::HostMethod m;
  ASSERT_TRUE(host.findStaticMethod(HostBridge::kHostClass, "explode", "()V", m));
  host.callStaticVoid(m, {});
  // Exactly one line: the successful lookup adds nothing to the log, the thrown exception does.
  ASSERT_EQ(log.lines().size(), 1u);
  ASSERT_TRUE(host.findStaticMethod(HostBridge::kHostClass, "showMore", "()V", m));
  host.callStaticVoid(m, {});
  EXPECT_EQ(drain(), (std::vector<std::string>{"showMore"}));
}

// The number of replacement characters matters as well as their presence. C3 alone gives one,
// while C0 AF gives two because C0 can never lead a sequence and AF is then a stray continuation
// byte. After ED only 80 to 9F may follow, so ED A0 80 falls apart into three.
TEST(Utf8ToUtf16, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const std::vector<Case> cases = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xF0\x9F\x90\xA6", u"\U0001F426"},
      {"\xFF", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},                      // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(jnihost::utf8ToUtf16(c.in), c.out);
}

}  // namespace
