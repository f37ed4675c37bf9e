package android.view;

public final class MotionEvent {
  public static final int ACTION_DOWN = 0;
  public static final int ACTION_UP = 1;
  public static final int ACTION_MOVE = 2;
  public static final int ACTION_CANCEL = 3;
  public static final int ACTION_OUTSIDE = 4;
  public static final int ACTION_POINTER_DOWN = 5;
  public static final int ACTION_POINTER_UP = 6;

  private MotionEvent() {}

  public int getActionMasked() { return 0; }
  public int getActionIndex() { return 0; }
  public int getPointerCount() { return 0; }
  public int getPointerId(int pointerIndex) { return 0; }
  public int findPointerIndex(int pointerId) { return -1; }
  public float getX(int pointerIndex) { return 0f; }
  public float getY(int pointerIndex) { return 0f; }
}
