package com.vorlane.zendara;

import android.app.Activity;

/**
 * The online ranking board, called on the UI thread with the live activity. Which service keeps
 * the board is up to the app that ships the game: install one with {@link zendara#setRanking}.
 * Until then {@link LoggingRanking} only logs.
 */
public interface Ranking {
  /** The ranking button of the title menu. */
  void openRanking(Activity activity);

  /**
   * A score to submit. Kinds 1 and 2: a new best time of game type 1 or 2, in seconds with three
   * decimals ("45.678"); kind 3: the completion rate after a new unlock, in percent with one
   * decimal ("27.9").
   */
  void postScore(Activity activity, int kind, String score);
}
