package jnitest;

// The bridge class of the test: the engine registers the native method on it by name.
public final class TestHostBridge {
  private TestHostBridge() {}

  public static native void onHostMessage(String method, String text);
}
