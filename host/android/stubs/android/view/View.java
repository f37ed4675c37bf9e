package android.view;

import android.content.Context;

public class View {
  public interface OnTouchListener {
    boolean onTouch(View v, MotionEvent event);
  }

  public View(Context context) {}

  public void setOnTouchListener(OnTouchListener l) {}
  public void setKeepScreenOn(boolean keepScreenOn) {}
  public final int getWidth() { return 0; }
  public final int getHeight() { return 0; }
}
