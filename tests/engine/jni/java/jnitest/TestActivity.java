package jnitest;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

// Stands in for the publisher's activity: its public methods record each call and answer,
// as the real host does, later and from a thread of its own through the native method.
public class TestActivity {
  private final List<String> calls = new ArrayList<>();
  private final ExecutorService answers = Executors.newSingleThreadExecutor(r -> {
    Thread t = new Thread(r, "host-answers");
    t.setDaemon(true);
    return t;
  });

  public void ADShowVideo(String text) {
    record("ADShowVideo", text);
    answer("callMsg", text);
  }

  public void onChannelInfo(String text) {
    record("onChannelInfo", text);
    answer("onChannelInfo", "{\"channelName\":\"huawei\",\"AGE\":3}");
  }

  // Sends the text straight back, to show that any text survives both ways.
  public void echo(String text) {
    record("echo", text);
    answer("echo", text);
  }

  // Answers with null strings, as a careless host might.
  public void answerNull(String text) {
    record("answerNull", text);
    answer(null, null);
  }

  public void quiet(String text) {
    record("quiet", text);
  }

  public void refuse(String text) {
    record("refuse", text);
    throw new IllegalStateException("host refused " + text);
  }

  // Not public: the bridge must not reach it.
  void hidden(String text) {
    record("hidden", text);
  }

  // Not the shape of a host method.
  public void wrongShape(int value) {
    record("wrongShape", Integer.toString(value));
  }

  public synchronized int callCount() {
    return calls.size();
  }

  public synchronized String lastCall() {
    return calls.isEmpty() ? "" : calls.get(calls.size() - 1);
  }

  // Waits until every answer queued so far has been sent.
  public void awaitAnswers() throws Exception {
    answers.submit(() -> {}).get(10, TimeUnit.SECONDS);
  }

  private synchronized void record(String method, String text) {
    calls.add(method + "(" + text + ")");
  }

  private void answer(String method, String text) {
    answers.execute(() -> TestHostBridge.onHostMessage(method, text));
  }
}
