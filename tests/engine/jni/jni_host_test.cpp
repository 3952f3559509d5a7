// The Android host backend against a real JVM started in this process: commands reach the
// test activity's Java methods by name, its answers come back from a Java thread through the
// native method and are delivered on the main thread, in order.
#include "engine/platform/jni_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

// The JVM keeps memory until the process ends (compiler and class data); the leak checker
// of the sanitizer build leaves that alone, and only that.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

namespace {

using engine::Host;
using engine::HostMessage;
using engine::JniHostBackend;
using engine::JniHostInbox;
using engine::LogCapture;

// Everything the JVM prints, -Xcheck:jni warnings included, lands here as well as on stderr.
std::mutex jvmOutputMutex;
std::string jvmOutput;

jint JNICALL CaptureJvmOutput(FILE* stream, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char buffer[2048];
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  {
    std::lock_guard lock(jvmOutputMutex);
    jvmOutput.append(buffer, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return std::vfprintf(stream, format, args);
}

std::string JvmOutput() {
  std::lock_guard lock(jvmOutputMutex);
  return jvmOutput;
}

// One JVM per process (a JVM cannot be started twice); this thread stays attached.
JavaVM* TheJvm() {
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + ARENA_JNI_CLASS_DIR;
    JavaVMOption options[3] = {};
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&CaptureJvmOutput);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
    return created;
  }();
  return vm;
}

// Counts the local references made and deleted through this thread's JNIEnv, by putting a
// counting function table in front of the JVM's own for the scope (the table holds every
// call that returns a new local reference on the bridge's paths).
class LocalRefCounter {
 public:
  explicit LocalRefCounter(JNIEnv* env) : env_(env) {
    original_ = env->functions;
    live_ = 0;
    table_ = *original_;
    table_.NewLocalRef = [](JNIEnv* e, jobject o) { return Made(original_->NewLocalRef(e, o)); };
    table_.GetObjectClass = [](JNIEnv* e, jobject o) { return Made(original_->GetObjectClass(e, o)); };
    table_.FindClass = [](JNIEnv* e, const char* n) { return Made(original_->FindClass(e, n)); };
    table_.NewString = [](JNIEnv* e, const jchar* u, jsize n) { return Made(original_->NewString(e, u, n)); };
    table_.NewStringUTF = [](JNIEnv* e, const char* u) { return Made(original_->NewStringUTF(e, u)); };
    table_.ExceptionOccurred = [](JNIEnv* e) { return Made(original_->ExceptionOccurred(e)); };
    table_.ToReflectedMethod = [](JNIEnv* e, jclass c, jmethodID m, jboolean s) {
      return Made(original_->ToReflectedMethod(e, c, m, s));
    };
    table_.CallObjectMethodV = [](JNIEnv* e, jobject o, jmethodID m, va_list a) {
      ++inJava_;
      jobject result = original_->CallObjectMethodV(e, o, m, a);
      --inJava_;
      return Made(result);
    };
    table_.CallVoidMethodV = [](JNIEnv* e, jobject o, jmethodID m, va_list a) {
      ++inJava_;
      original_->CallVoidMethodV(e, o, m, a);
      --inJava_;
    };
    table_.CallIntMethodV = [](JNIEnv* e, jobject o, jmethodID m, va_list a) {
      ++inJava_;
      jint result = original_->CallIntMethodV(e, o, m, a);
      --inJava_;
      return result;
    };
    table_.DeleteLocalRef = [](JNIEnv* e, jobject o) {
      if (o && inJava_ == 0) --live_;
      original_->DeleteLocalRef(e, o);
    };
    env_->functions = &table_;
  }
  ~LocalRefCounter() { env_->functions = original_; }
  LocalRefCounter(const LocalRefCounter&) = delete;
  LocalRefCounter& operator=(const LocalRefCounter&) = delete;
  long live() const { return live_; }

 private:
  template <class T>
  static T Made(T ref) {
    if (ref && inJava_ == 0) ++live_;
    return ref;
  }

  JNIEnv* env_;
  JNINativeInterface_ table_{};
  static inline const JNINativeInterface_* original_ = nullptr;
  static inline long live_ = 0;
  // The JDK's own native methods that Java code runs during a call use this table too; their
  // references go with their native frames, so they are not counted.
  static inline int inJava_ = 0;
};

class JniHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vm_ = TheJvm();
    ASSERT_NE(vm_, nullptr) << "the JVM did not start";
    ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6), JNI_OK);
    jclass cls = env_->FindClass("jnitest/TestActivity");
    ASSERT_FALSE(env_->ExceptionCheck());
    ASSERT_NE(cls, nullptr) << "test activity class missing from " << ARENA_JNI_CLASS_DIR;
    activityClass_ = static_cast<jclass>(env_->NewGlobalRef(cls));
    env_->DeleteLocalRef(cls);
    jmethodID make = env_->GetMethodID(activityClass_, "<init>", "()V");
    jobject made = env_->NewObject(activityClass_, make);
    ASSERT_FALSE(env_->ExceptionCheck());
    activity_ = env_->NewGlobalRef(made);
    env_->DeleteLocalRef(made);

    jvmOutputBefore_ = JvmOutput().size();
    auto backend = std::make_unique<JniHostBackend>(vm_);
    backend->SetActivity(env_, activity_);
    backend_ = backend.get();
    host_.SetBackend(std::move(backend));
    host_.SetReceiver([this](const HostMessage& m) {
      delivered_.push_back(m);
      deliveredOn_.push_back(std::this_thread::get_id());
    });
  }

  // -Xcheck:jni finds nothing to say about any use of the bridge.
  void TearDown() override {
    if (!env_) return;
    host_.SetBackend(nullptr);
    EXPECT_EQ(JvmOutput().substr(jvmOutputBefore_).find("WARNING"), std::string::npos)
        << JvmOutput().substr(jvmOutputBefore_);
    if (activity_) env_->DeleteGlobalRef(activity_);
    if (activityClass_) env_->DeleteGlobalRef(activityClass_);
  }

  int CallCount() {
    jmethodID id = env_->GetMethodID(activityClass_, "callCount", "()I");
    int count = env_->CallIntMethod(activity_, id);
    EXPECT_FALSE(env_->ExceptionCheck());
    return count;
  }

  std::string LastCall() {
    jmethodID id = env_->GetMethodID(activityClass_, "lastCall", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env_->CallObjectMethod(activity_, id));
    EXPECT_FALSE(env_->ExceptionCheck());
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string out(chars);
    env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    return out;
  }

  // Waits for the Java side to send every answer it has queued.
  void AwaitAnswers() {
    jmethodID id = env_->GetMethodID(activityClass_, "awaitAnswers", "()V");
    env_->CallVoidMethod(activity_, id);
    ASSERT_FALSE(env_->ExceptionCheck());
  }

  size_t jvmOutputBefore_ = 0;
  JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
  jclass activityClass_ = nullptr;
  jobject activity_ = nullptr;
  JniHostBackend* backend_ = nullptr;
  Host host_;
  std::vector<HostMessage> delivered_;
  std::vector<std::thread::id> deliveredOn_;
};

TEST_F(JniHostTest, CommandsCallTheActivityByNameAndAnswersArriveOnTheMainThreadInOrder) {
  JniHostInbox inbox(env_, "jnitest.TestHostBridge", host_);
  ASSERT_TRUE(inbox.registered());

  host_.Call("ADShowVideo", "buy");
  EXPECT_EQ(LastCall(), "ADShowVideo(buy)");
  host_.Call("onChannelInfo", "");
  EXPECT_EQ(LastCall(), "onChannelInfo()");
  host_.Call("echo", "third");
  EXPECT_EQ(CallCount(), 3);

  AwaitAnswers();
  EXPECT_TRUE(delivered_.empty()) << "answers wait in the queue for the main thread";
  EXPECT_EQ(host_.Deliver(), 3);
  ASSERT_EQ(delivered_.size(), 3u);
  EXPECT_EQ(delivered_[0].method, "callMsg");
  EXPECT_EQ(delivered_[0].text, "buy");
  EXPECT_EQ(delivered_[1].method, "onChannelInfo");
  EXPECT_EQ(delivered_[1].text, R"({"channelName":"huawei","AGE":3})");
  EXPECT_EQ(delivered_[2].method, "echo");
  EXPECT_EQ(delivered_[2].text, "third");
  for (auto id : deliveredOn_) EXPECT_EQ(id, std::this_thread::get_id());
}

// Texts the JNI "UTF" calls would mangle or reject: a zero byte, characters outside the
// basic plane, and bytes that are not UTF-8 (sent as U+FFFD).
TEST_F(JniHostTest, AnyTextSurvivesTheRoundTrip) {
  JniHostInbox inbox(env_, "jnitest/TestHostBridge", host_);
  struct Case {
    std::string sent;
    std::string back;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"err：金币 \xF0\x9F\x8E\x81", "err：金币 \xF0\x9F\x8E\x81"},
      {"cut \xE6\x88", "cut \xEF\xBF\xBD"},
      {"\xE6\x88 cut", "\xEF\xBF\xBD cut"},
      {"bad \xFF end", "bad \xEF\xBF\xBD end"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD"},
      {std::string(100000, 'x'), std::string(100000, 'x')},
  };
  for (const Case& c : cases) host_.Call("echo", c.sent);
  AwaitAnswers();
  host_.Deliver();
  ASSERT_EQ(delivered_.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(delivered_[i].method, "echo");
    EXPECT_EQ(delivered_[i].text, cases[i].back) << "case " << i;
  }
}

TEST_F(JniHostTest, NullStringsFromTheHostReadAsEmpty) {
  JniHostInbox inbox(env_, "jnitest.TestHostBridge", host_);
  host_.Call("answerNull", "x");
  AwaitAnswers();
  ASSERT_EQ(host_.Deliver(), 1);
  EXPECT_EQ(delivered_[0].method, "");
  EXPECT_EQ(delivered_[0].text, "");
}

// Every way a command can fail logs its line, calls nothing and leaves the bridge working.
TEST_F(JniHostTest, CommandsTheActivityCannotTakeLogAndReturn) {
  struct Case {
    std::string method;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"ADShowQuit", "host command 'ADShowQuit' not sent: the host activity has no public method ADShowQuit(String)"},
      {"hidden", "host command 'hidden' not sent: the host activity has no public method hidden(String)"},
      {"wrongShape", "host command 'wrongShape' not sent: the host activity has no public method wrongShape(String)"},
      {"<init>", "host command '<init>' not sent: not a method name"},
      {"", "host command '' not sent: not a method name"},
      {"java.lang.Object.toString", "host command 'java.lang.Object.toString' not sent: not a method name"},
      {std::string("echo\0x", 6), "not sent: not a method name"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    host_.Call(c.method, "t");
    EXPECT_TRUE(log.Contains(c.line)) << c.method;
  }
  EXPECT_EQ(CallCount(), 0);
  EXPECT_FALSE(env_->ExceptionCheck());

  LogCapture log;
  host_.Call("refuse", "coins");
  EXPECT_TRUE(log.Contains("host command 'refuse' failed in the host: java.lang.IllegalStateException: host refused coins"));
  EXPECT_FALSE(env_->ExceptionCheck());
  host_.Call("quiet", "after");
  EXPECT_EQ(LastCall(), "quiet(after)");
}

TEST_F(JniHostTest, WithoutAnActivityACommandLogsAndSendsNothing) {
  backend_->SetActivity(env_, nullptr);
  EXPECT_FALSE(backend_->HasActivity());
  LogCapture log;
  host_.Call("ADShowVideo", "buy");
  EXPECT_TRUE(log.Contains("host command 'ADShowVideo' not sent: no host activity"));
  EXPECT_EQ(CallCount(), 0);
}

// A thread the JVM has never seen is attached for the call and detached after it.
TEST_F(JniHostTest, CommandsFromAnotherThreadAttachIt) {
  jint afterwards = JNI_OK;
  std::thread worker([this, &afterwards] {
    host_.backend()->Call("quiet", "from a worker");
    JNIEnv* env = nullptr;
    afterwards = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  });
  worker.join();
  EXPECT_EQ(LastCall(), "quiet(from a worker)");
  EXPECT_EQ(afterwards, JNI_EDETACHED);
}

// The game calls from its own loop and never returns to Java, so a leaked local reference
// would pile up until the process ends: none is left behind, on success and on every failure
// path alike.
TEST_F(JniHostTest, ManyCallsLeakNoLocalReferences) {
  long live = 0;
  {
    LocalRefCounter refs(env_);
    for (int i = 0; i < 10000; ++i) {
      host_.Call("quiet", "again");
      host_.Call("missing", "again");
      host_.Call("hidden", "again");
      host_.Call("refuse", "again");
    }
    live = refs.live();
  }
  EXPECT_EQ(live, 0);
  EXPECT_EQ(CallCount(), 20000);
}

// An inbox that goes away after a newer one took over leaves the newer one working.
TEST_F(JniHostTest, AnOlderInboxGoingAwayKeepsTheNewerOne) {
  auto older = std::make_unique<JniHostInbox>(env_, "jnitest.TestHostBridge", host_);
  Host other;
  std::vector<std::string> reached;
  other.SetReceiver([&](const HostMessage& m) { reached.push_back(m.method); });
  JniHostInbox newer(env_, "jnitest.TestHostBridge", other);
  older.reset();
  host_.Call("ADShowVideo", "buy");
  AwaitAnswers();
  EXPECT_EQ(host_.Deliver(), 0);
  EXPECT_EQ(other.Deliver(), 1);
  EXPECT_EQ(reached, std::vector<std::string>{"callMsg"});
}

TEST_F(JniHostTest, AMissingBridgeClassLogsAndRegistersNothing) {
  LogCapture log;
  JniHostInbox inbox(env_, "jnitest.NoSuchBridge", host_);
  EXPECT_FALSE(inbox.registered());
  EXPECT_TRUE(log.Contains("host messages: no bridge class jnitest.NoSuchBridge"));
  EXPECT_FALSE(env_->ExceptionCheck());
}

// Once the inbox is gone, a late answer from the host is dropped with a line, not queued
// into a host that may no longer exist.
TEST_F(JniHostTest, AnswersAfterTheInboxIsGoneAreDropped) {
  { JniHostInbox inbox(env_, "jnitest.TestHostBridge", host_); }
  LogCapture log;
  host_.Call("ADShowVideo", "late");
  AwaitAnswers();
  EXPECT_EQ(host_.Deliver(), 0);
  EXPECT_TRUE(log.Contains("host message 'callMsg' arrived with no host to take it; dropped"));
}

}  // namespace
