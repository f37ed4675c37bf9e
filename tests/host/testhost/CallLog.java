package testhost;

import java.util.ArrayList;

/** Every host call the fixture classes receive, in order, for the native tests to read. */
public final class CallLog {
  private static final ArrayList<String> calls = new ArrayList<>();
  private static boolean throwNext = false;

  private CallLog() {}

  /** Records one call; text is null for the advertising methods, which take none. */
  public static synchronized void record(String method, String text) {
    calls.add(method);
    calls.add(text);
    if (throwNext) {
      throwNext = false;
      throw new IllegalStateException("fixture host failure in " + method);
    }
  }

  /** Method names and texts interleaved (name, text, name, text, ...); clears the record. */
  public static synchronized String[] take() {
    String[] out = calls.toArray(new String[0]);
    calls.clear();
    return out;
  }

  /** Makes the next recorded call throw once it is recorded, as a failing host would. */
  public static synchronized void throwOnNextCall() {
    throwNext = true;
  }
}
