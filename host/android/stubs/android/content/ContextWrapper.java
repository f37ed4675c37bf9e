package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import java.io.File;

public class ContextWrapper extends Context {
  public ContextWrapper(Context base) {}

  @Override public AssetManager getAssets() { throw new UnsupportedOperationException("stand-in"); }
  @Override public PackageManager getPackageManager() { throw new UnsupportedOperationException("stand-in"); }
  @Override public String getPackageName() { throw new UnsupportedOperationException("stand-in"); }
  @Override public Context getApplicationContext() { throw new UnsupportedOperationException("stand-in"); }
  @Override public File getFilesDir() { throw new UnsupportedOperationException("stand-in"); }
  @Override public void startActivity(Intent intent) { throw new UnsupportedOperationException("stand-in"); }
}
