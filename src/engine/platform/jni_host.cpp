#include "engine/platform/jni_host.h"

#include <exception>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr jint kPublicModifier = 0x0001;  // java.lang.reflect.Modifier.PUBLIC
constexpr char32_t kReplacement = 0xFFFD;

// Deletes a local reference on every way out of a scope, so that a loop of calls from a
// native thread that never returns to Java does not fill the local reference table.
template <class T>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

// The calling thread's JNIEnv, attaching the thread for the scope when the JVM does not know it.
class AttachedEnv {
 public:
  explicit AttachedEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    jint state = vm_->GetEnv(reinterpret_cast<void**>(&env_), kJniVersion);
    if (state == JNI_OK) return;
    env_ = nullptr;
    if (state != JNI_EDETACHED) return;
#if defined(__ANDROID__)
    if (vm_->AttachCurrentThread(&env_, nullptr) == JNI_OK) attached_ = true;
#else
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) attached_ = true;
#endif
    if (!attached_) env_ = nullptr;
  }
  ~AttachedEnv() {
    if (attached_) vm_->DetachCurrentThread();
  }
  AttachedEnv(const AttachedEnv&) = delete;
  AttachedEnv& operator=(const AttachedEnv&) = delete;
  JNIEnv* get() const { return env_; }

 private:
  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// Java strings are UTF-16; JNI's "UTF" functions take modified UTF-8, which cannot carry a
// zero byte or a four-byte sequence. Converting ourselves keeps any text intact; bytes that
// are not UTF-8 become U+FFFD.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Length of the UTF-8 sequence that starts with `lead` (0 for a byte that cannot start one).
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int length = SequenceLength(lead);
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // A broken sequence becomes one U+FFFD for the bytes read before it broke.
    char32_t c = length == 0 ? 0 : lead & (0x7F >> length);
    int taken = 1;
    bool valid = length != 0;
    for (; valid && taken < length; ++taken) {
      if (i + taken >= text.size() || (static_cast<unsigned char>(text[i + taken]) & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
    }
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    AppendUtf16(out, !valid || overlong || surrogate || c > 0x10FFFF ? kReplacement : c);
    i += taken;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf16ToUtf8(const jchar* units, jsize count) {
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    char32_t c = units[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (high || low) {
      c = kReplacement;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

jstring NewJavaString(JNIEnv* env, std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// A null Java string reads as empty text.
std::string ReadJavaString(JNIEnv* env, jstring text) {
  if (!text) return {};
  jsize count = env->GetStringLength(text);
  const jchar* units = env->GetStringChars(text, nullptr);
  if (!units) return {};
  std::string out = Utf16ToUtf8(units, count);
  env->ReleaseStringChars(text, units);
  return out;
}

// Clears a pending Java exception and says what it was.
std::string TakeException(JNIEnv* env) {
  LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
  env->ExceptionClear();
  if (!thrown) return {};
  LocalRef<jclass> cls(env, env->GetObjectClass(thrown.get()));
  jmethodID describe = env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;");
  if (!describe) {
    env->ExceptionClear();
    return "an exception";
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), describe)));
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "an exception";
  }
  return ReadJavaString(env, text.get());
}

// A method name the JVM would accept in a class file: not empty, none of . ; [ / < > and no
// zero byte (which also keeps constructors out of reach).
bool IsMethodName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view(".;[/<>\0", 7)) == std::string_view::npos;
}

std::string JniClassName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '.') c = '/';
  return out;
}

// Where the native method posts. Guarded so that an inbox going away while a Java thread
// posts cannot leave the post writing into a dead host.
std::mutex inboxMutex;
Host* inboxHost = nullptr;

void JNICALL OnHostMessage(JNIEnv* env, jclass, jstring method, jstring text) {
  try {
    std::string name = ReadJavaString(env, method);
    std::string body = ReadJavaString(env, text);
    std::lock_guard lock(inboxMutex);
    if (!inboxHost) {
      Log::Warning("host message '", name, "' arrived with no host to take it; dropped");
      return;
    }
    inboxHost->Post(name, body);
  } catch (const std::exception& e) {
    // Nothing may unwind into the JVM.
    Log::Error("host message could not be queued: ", e.what());
  }
}

}  // namespace

JniHostBackend::JniHostBackend(JavaVM* vm) : vm_(vm) {}

JniHostBackend::~JniHostBackend() {
  if (!activity_) return;
  AttachedEnv env(vm_);
  if (env.get()) env.get()->DeleteGlobalRef(activity_);
}

void JniHostBackend::SetActivity(JNIEnv* env, jobject activity) {
  jobject global = activity ? env->NewGlobalRef(activity) : nullptr;
  jobject old;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(activity_, global);
  }
  if (old) env->DeleteGlobalRef(old);
}

bool JniHostBackend::HasActivity() const {
  std::lock_guard lock(mutex_);
  return activity_ != nullptr;
}

void JniHostBackend::Call(std::string_view method, std::string_view text) {
  AttachedEnv attached(vm_);
  JNIEnv* env = attached.get();
  if (!env) {
    Log::Error("host command '", method, "' not sent: this thread has no Java environment");
    return;
  }
  // A local reference of our own, so that a new activity set meanwhile cannot pull the
  // object away during the call.
  jobject activity;
  {
    std::lock_guard lock(mutex_);
    activity = activity_ ? env->NewLocalRef(activity_) : nullptr;
  }
  LocalRef<jobject> current(env, activity);
  if (!current) {
    Log::Warning("host command '", method, "' not sent: no host activity");
    return;
  }
  CallOn(env, current.get(), method, text);
}

void JniHostBackend::CallOn(JNIEnv* env, jobject activity, std::string_view method, std::string_view text) {
  if (!IsMethodName(method)) {
    Log::Warning("host command '", method, "' not sent: not a method name");
    return;
  }
  std::string name(method);
  LocalRef<jclass> cls(env, env->GetObjectClass(activity));
  jmethodID id = env->GetMethodID(cls.get(), name.c_str(), "(Ljava/lang/String;)V");
  if (env->ExceptionCheck()) env->ExceptionClear();  // NoSuchMethodError
  if (!id || !IsPublic(env, cls.get(), id)) {
    Log::Warning("host command '", method, "' not sent: the host activity has no public method ", method,
                 "(String)");
    return;
  }
  LocalRef<jstring> parameter(env, NewJavaString(env, text));
  if (!parameter) {
    Log::Error("host command '", method, "' not sent: its text could not be made (", TakeException(env), ")");
    return;
  }
  env->CallVoidMethod(activity, id, parameter.get());
  if (env->ExceptionCheck())
    Log::Error("host command '", method, "' failed in the host: ", TakeException(env));
}

bool JniHostBackend::IsPublic(JNIEnv* env, jclass cls, jmethodID id) {
  LocalRef<jobject> reflected(env, env->ToReflectedMethod(cls, id, JNI_FALSE));
  if (!reflected) {
    env->ExceptionClear();
    return false;
  }
  LocalRef<jclass> methodClass(env, env->GetObjectClass(reflected.get()));
  jmethodID modifiers = env->GetMethodID(methodClass.get(), "getModifiers", "()I");
  if (!modifiers) {
    env->ExceptionClear();
    return false;
  }
  jint flags = env->CallIntMethod(reflected.get(), modifiers);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return false;
  }
  return (flags & kPublicModifier) != 0;
}

JniHostInbox::JniHostInbox(JNIEnv* env, std::string_view bridgeClass, Host& host) {
  std::string name = JniClassName(bridgeClass);
  LocalRef<jclass> cls(env, env->FindClass(name.c_str()));
  if (!cls) {
    Log::Error("host messages: no bridge class ", bridgeClass, " (", TakeException(env), ")");
    return;
  }
  JNINativeMethod method{const_cast<char*>("onHostMessage"),
                         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                         reinterpret_cast<void*>(&OnHostMessage)};
  if (env->RegisterNatives(cls.get(), &method, 1) != JNI_OK) {
    Log::Error("host messages: ", bridgeClass, " has no native onHostMessage(String, String) (",
               TakeException(env), ")");
    return;
  }
  std::lock_guard lock(inboxMutex);
  inboxHost = &host;
  host_ = &host;
  registered_ = true;
}

JniHostInbox::~JniHostInbox() {
  if (!registered_) return;
  std::lock_guard lock(inboxMutex);
  if (inboxHost == host_) inboxHost = nullptr;  // a newer inbox may have taken over
}

}  // namespace engine
