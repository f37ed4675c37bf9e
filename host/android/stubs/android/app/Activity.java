package android.app;

import android.content.ContextWrapper;
import android.os.Bundle;
import android.view.View;
import android.window.OnBackInvokedDispatcher;

public class Activity extends ContextWrapper {
  public Activity() { super(null); }

  protected void onCreate(Bundle savedInstanceState) {}
  protected void onResume() {}
  protected void onPause() {}
  protected void onDestroy() {}

  public void setContentView(View view) {}
  public boolean isFinishing() { return false; }
  public boolean isDestroyed() { return false; }
  public final void runOnUiThread(Runnable action) {}

  /** Deprecated from API 33: predictive back goes through the dispatcher. */
  @Deprecated
  public void onBackPressed() {}

  /** API 33. */
  public OnBackInvokedDispatcher getOnBackInvokedDispatcher() {
    throw new UnsupportedOperationException("stand-in");
  }
}
