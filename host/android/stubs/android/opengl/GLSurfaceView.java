package android.opengl;

import android.content.Context;
import android.view.SurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public class GLSurfaceView extends SurfaceView {
  public static final int RENDERMODE_WHEN_DIRTY = 0;
  public static final int RENDERMODE_CONTINUOUSLY = 1;

  public interface Renderer {
    void onSurfaceCreated(GL10 gl, EGLConfig config);
    void onSurfaceChanged(GL10 gl, int width, int height);
    void onDrawFrame(GL10 gl);
  }

  public GLSurfaceView(Context context) { super(context); }

  public void setEGLContextClientVersion(int version) {}
  public void setPreserveEGLContextOnPause(boolean preserveOnPause) {}
  public void setRenderer(Renderer renderer) {}
  public void setRenderMode(int renderMode) {}
  public void queueEvent(Runnable r) {}
  public void onPause() {}
  public void onResume() {}
}
