package com.vorlane.zendara;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Checks the host's plain logic on a JDK (check.sh runs it): which addresses may be opened, and
 * how a stream of Android touch events becomes the game's single touch. Exits non-zero on the
 * first mismatch.
 */
public final class HostLogicCheck {
  private static int failures = 0;

  private HostLogicCheck() {}

  public static void main(String[] args) {
    webLinks();
    singleTouch();
    if (failures > 0) {
      System.err.println("HostLogicCheck: " + failures + " check(s) failed");
      System.exit(1);
    }
    System.out.println("HostLogicCheck: ok");
  }

  private static void expect(boolean condition, String what) {
    if (!condition) {
      failures++;
      System.err.println("FAILED: " + what);
    }
  }

  private static void webLinks() {
    for (String url :
        new String[] {
          "http://example.com/",
          "https://example.com/apps/details?id=1&hl=ja",
          "HTTPS://EXAMPLE.COM",
          "Http://example.com",
        }) {
      expect(WebLinks.isWebUrl(url), "opens " + url);
    }
    for (String url :
        new String[] {
          null,
          "",
          "example.com",
          "//example.com/",
          ":http://example.com",
          " http://example.com",
          "http ://example.com",
          "javascript:alert(1)",
          "intent://scan/#Intent;scheme=zxing;end",
          "file:///data/data/x/files/settings.txt",
          "content://contacts/people/1",
          "market://details?id=x",
          "mailto:someone@example.com",
          "httpx://example.com",
          "ftp://example.com",
          "1http://example.com",
          "/http://example.com",
        }) {
      expect(!WebLinks.isWebUrl(url), "refuses " + url);
    }
    expect("https".equals(WebLinks.schemeOf("HtTpS://x")), "scheme in lower case");
    expect("a+b-c.d".equals(WebLinks.schemeOf("a+b-c.d:rest")), "scheme characters");
    expect(WebLinks.schemeOf("no/colon:here") == null, "a slash before the colon is no scheme");
  }

  /** Records what the game would receive, one line per touch. */
  private static final class Recorder implements SingleTouch.Sink {
    final List<String> lines = new ArrayList<>();

    @Override
    public void touch(int phase, int id, float x, float y) {
      String name = new String[] {"begin", "move", "end", "cancel"}[phase];
      lines.add(name + " " + id + " " + (int) x + "," + (int) y);
    }
  }

  private static void expectLines(Recorder r, String what, String... expected) {
    expect(r.lines.equals(Arrays.asList(expected)), what + ": got " + r.lines);
  }

  private static void singleTouch() {
    {
      SingleTouch t = new SingleTouch();
      Recorder r = new Recorder();
      t.down(0, 10, 20, r);
      t.move(15, 25, r);
      t.move(15, 25, r); // another finger moved; this one did not
      t.up(0, 16, 26, r);
      expectLines(r, "one finger", "begin 1 10,20", "move 1 15,25", "end 1 16,26");
      expect(!t.isTracking(), "idle after the finger lifts");
    }
    {
      SingleTouch t = new SingleTouch();
      Recorder r = new Recorder();
      t.down(0, 10, 10, r);
      t.up(1, 50, 50, r); // a second finger came and went
      t.move(12, 12, r);
      t.up(0, 13, 13, r);
      expectLines(r, "a later finger is ignored", "begin 1 10,10", "move 1 12,12", "end 1 13,13");
    }
    {
      SingleTouch t = new SingleTouch();
      Recorder r = new Recorder();
      t.down(0, 10, 10, r);
      t.up(0, 11, 11, r); // the first finger lifts while a second one stays down
      t.up(1, 60, 60, r);
      t.down(0, 30, 30, r);
      t.up(0, 31, 31, r);
      expectLines(
          r,
          "the finger left over is not adopted; the next touch has a new id",
          "begin 1 10,10",
          "end 1 11,11",
          "begin 2 30,30",
          "end 2 31,31");
    }
    {
      SingleTouch t = new SingleTouch();
      Recorder r = new Recorder();
      t.down(3, 10, 10, r);
      t.move(20, 20, r);
      t.down(0, 40, 40, r); // the up of the first touch was lost
      expectLines(
          r, "a lost up is closed first", "begin 1 10,10", "move 1 20,20", "cancel 1 20,20",
          "begin 2 40,40");
      expect(t.isTracking() && t.pointerId() == 0, "follows the new finger");
    }
    {
      SingleTouch t = new SingleTouch();
      Recorder r = new Recorder();
      t.cancel(r);
      t.move(5, 5, r);
      t.up(0, 5, 5, r);
      expectLines(r, "nothing reaches the game without a finger down");
      t.down(0, 7, 8, r);
      t.cancel(r);
      t.cancel(r);
      expectLines(r, "cancel (pause) ends the touch once, where it was", "begin 1 7,8",
          "cancel 1 7,8");
    }
  }
}
