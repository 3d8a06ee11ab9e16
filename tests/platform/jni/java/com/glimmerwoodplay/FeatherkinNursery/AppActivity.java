package com.glimmerwoodplay.FeatherkinNursery;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the host activity with the four static methods the game calls. It records
// every call so that the native side can read them back.
public class AppActivity {
  private static final List<String> calls = new ArrayList<>();

  public static void showInterstitial() { calls.add("showInterstitial"); }

  public static void showMore() { calls.add("showMore"); }

  public static void PlayTextToSpeech(String text) { calls.add("PlayTextToSpeech:" + text); }

  public static void StopTextToSpeech() { calls.add("StopTextToSpeech"); }

  // Not a host method: a host method that fails.
  public static void explode() { throw new IllegalStateException("host failure"); }

  public static String[] drain() {
    String[] out = calls.toArray(new String[0]);
    calls.clear();
    return out;
  }
}
