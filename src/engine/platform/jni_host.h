#pragma once
// The Android host over JNI. Commands call the current activity's public method
// `void name(String)`; host messages come back through a static native method
// `onHostMessage(String method, String text)` on a bridge class and wait in the engine's
// host queue for the main thread. Built on the desktop against the JDK's JNI as well, so a
// desktop JVM can test it.
#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/host.h"

namespace engine {

class JniHostBackend : public HostBackend {
 public:
  explicit JniHostBackend(JavaVM* vm);
  ~JniHostBackend() override;
  JniHostBackend(const JniHostBackend&) = delete;
  JniHostBackend& operator=(const JniHostBackend&) = delete;

  // The platform glue names the activity that receives commands (on Android, SDL's
  // activity); the backend keeps a global reference. A null activity clears it.
  void SetActivity(JNIEnv* env, jobject activity);
  bool HasActivity() const;

  // From any thread; a thread the JVM does not know is attached for the call.
  void Call(std::string_view method, std::string_view text) override;

 private:
  void CallOn(JNIEnv* env, jobject activity, std::string_view method, std::string_view text);
  bool IsPublic(JNIEnv* env, jclass cls, jmethodID id);

  JavaVM* vm_;
  mutable std::mutex mutex_;
  jobject activity_ = nullptr;  // global reference
};

// Registers the native method on the bridge class, named in JNI or dotted form
// ("com/example/HostBridge" or "com.example.HostBridge"), so that its calls post into `host`.
// While the inbox lives, any Java thread may post; afterwards posts are logged and dropped.
// On Android, build it on a thread that came from Java (JNI_OnLoad or a call from the
// activity): a natively attached thread's FindClass sees only the system classes.
class JniHostInbox {
 public:
  JniHostInbox(JNIEnv* env, std::string_view bridgeClass, Host& host);
  ~JniHostInbox();
  JniHostInbox(const JniHostInbox&) = delete;
  JniHostInbox& operator=(const JniHostInbox&) = delete;

  bool registered() const { return registered_; }

 private:
  bool registered_ = false;
  Host* host_ = nullptr;
};

}  // namespace engine
