package com.vorlane.zendara;

/**
 * The game takes one finger: the first one down, until it lifts or the gesture is cancelled.
 * Fingers that join later are ignored. Each touch gets a fresh id for the game, so a touch that
 * ends and the next one never share an id (Android reuses pointer ids from 0).
 *
 * <p>No Android types in here, so check.sh can run it on a plain JDK.
 */
final class SingleTouch {
  static final int BEGIN = 0;
  static final int MOVE = 1;
  static final int END = 2;
  static final int CANCEL = 3;

  /** Where the touches go: the game's id and the position, already in surface pixels. */
  interface Sink {
    void touch(int phase, int id, float x, float y);
  }

  private int pointerId = -1; // Android's id of the finger followed, -1 when none
  private int gameId = 0;
  private int nextGameId = 1;
  private float lastX;
  private float lastY;

  boolean isTracking() {
    return pointerId >= 0;
  }

  /** Android's id of the finger followed; only meaningful while tracking. */
  int pointerId() {
    return pointerId;
  }

  /** The first finger of a gesture went down. */
  void down(int androidPointerId, float x, float y, Sink sink) {
    // A down while a finger is still held means its up never came: close it first.
    if (isTracking()) cancel(sink);
    pointerId = androidPointerId;
    gameId = nextGameId++;
    if (nextGameId <= 0) nextGameId = 1;
    lastX = x;
    lastY = y;
    sink.touch(BEGIN, gameId, x, y);
  }

  /** The followed finger is now at (x, y). */
  void move(float x, float y, Sink sink) {
    if (!isTracking()) return;
    // Moves of other fingers arrive in the same events.
    if (x == lastX && y == lastY) return;
    lastX = x;
    lastY = y;
    sink.touch(MOVE, gameId, x, y);
  }

  /** Some finger lifted; only the followed one ends the touch. */
  void up(int androidPointerId, float x, float y, Sink sink) {
    if (!isTracking() || androidPointerId != pointerId) return;
    pointerId = -1;
    sink.touch(END, gameId, x, y);
  }

  /** The gesture was taken away (cancel, pause): the touch ends where it was last seen. */
  void cancel(Sink sink) {
    if (!isTracking()) return;
    pointerId = -1;
    sink.touch(CANCEL, gameId, lastX, lastY);
  }
}
