package com.vorlane.zendara;

import java.util.Locale;

/**
 * Which addresses the host opens. The library sends links to store and publisher pages; only web
 * addresses may reach a VIEW intent, so nothing else (intent:, file:, content:, javascript:, an
 * app's own scheme) can start another component through it.
 *
 * <p>No Android types in here, so check.sh can run it on a plain JDK.
 */
final class WebLinks {
  private WebLinks() {}

  /** True when the address has the scheme http or https (in any case). */
  static boolean isWebUrl(String url) {
    String scheme = schemeOf(url);
    return "http".equals(scheme) || "https".equals(scheme);
  }

  /**
   * The scheme of an absolute address in lower case, or null. A scheme is a letter followed by
   * letters, digits, '+', '-' or '.', ended by ':'; this is also what android.net.Uri takes as
   * the scheme of such a string.
   */
  static String schemeOf(String url) {
    if (url == null) return null;
    int colon = url.indexOf(':');
    if (colon <= 0) return null;
    for (int i = 0; i < colon; i++) {
      char c = url.charAt(i);
      boolean letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      boolean other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      if (!(letter || (i > 0 && other))) return null;
    }
    return url.substring(0, colon).toLowerCase(Locale.ROOT);
  }
}
