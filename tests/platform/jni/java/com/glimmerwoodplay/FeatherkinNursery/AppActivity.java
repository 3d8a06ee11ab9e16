package com.glimmerwoodplay.FeatherkinNursery;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the host activity with the four static methods the game calls. It records
// every call (and the thread it came on) so that the test can read them back; a test may make
// one method throw, or run its own code inside each call.
public class AppActivity {
  private static final List<String> calls = new ArrayList<>();
  private static final List<String> threads = new ArrayList<>();

  // The name of a method that throws instead of recording its call.
  public static volatile String failing = null;
  // Run inside every call, after it is recorded.
  public static volatile Runnable hook = null;

  private static void record(String method, String call) {
    if (method.equals(failing))
      throw new IllegalStateException("host failure in " + method);
    synchronized (calls) {
      calls.add(call);
      threads.add(Thread.currentThread().getName());
    }
    Runnable h = hook;
    if (h != null)
      h.run();
  }

  public static void showInterstitial() {
    record("showInterstitial", "showInterstitial");
  }

  public static void showMore() {
    record("showMore", "showMore");
  }

  public static void PlayTextToSpeech(String text) {
    record("PlayTextToSpeech", "PlayTextToSpeech:" + text);
  }

  public static void StopTextToSpeech() {
    record("StopTextToSpeech", "StopTextToSpeech");
  }

  // Not a host method: a host method that fails.
  public static void explode() {
    throw new IllegalStateException("host failure");
  }

  public static String[] drain() {
    synchronized (calls) {
      String[] out = calls.toArray(new String[0]);
      calls.clear();
      threads.clear();
      return out;
    }
  }

  // The threads of the calls since the last drain, in the order of the calls.
  public static String[] threads() {
    synchronized (calls) {
      return threads.toArray(new String[0]);
    }
  }
}
