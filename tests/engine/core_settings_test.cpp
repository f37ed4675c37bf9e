// The settings store when things go wrong: a disk that refuses a save, a
// file that cannot be read, damaged lines, leftovers of crashed writers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/harness.h"
#include "tests/progress/file_faults.h"

using engine::SettingsStore;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsFailure, AFlushTheDiskRefusesSaysSoKeepsTheValuesAndIsTriedAgain) {
  harness::Harness h;
  SettingsStore& s = h.store();
  s.setIntegerForKey("H_KEY_0001", 1);
  ASSERT_TRUE(s.flush());
  const std::string before = readAll(s.filePath());
  EXPECT_FALSE(s.savesFailing());
  EXPECT_FALSE(s.takeUntoldFailure());

  s.setIntegerForKey("H_KEY_0002", 1);
  {
    FileSizeLimit limit(8);
    EXPECT_FALSE(s.flush());
  }
  EXPECT_TRUE(s.savesFailing());
  EXPECT_EQ(s.failureError(), EFBIG);
  EXPECT_EQ(readAll(s.filePath()), before);           // the old file, whole
  EXPECT_EQ(s.getIntegerForKey("H_KEY_0002", 0), 1);  // still in memory
  EXPECT_EQ(filesIn(h.dataDir()), std::vector<std::string>{"settings.txt"});
  // Told once per run of failures.
  EXPECT_TRUE(s.takeUntoldFailure());
  EXPECT_FALSE(s.takeUntoldFailure());
  s.failFlushesWith(ENOSPC);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.failureError(), ENOSPC);
  EXPECT_FALSE(s.takeUntoldFailure());

  // The next save that works writes what the failed ones could not.
  s.failFlushesWith(0);
  s.setIntegerForKey("sound_on_flg", 0);
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(s.savesFailing());
  h.reopenStore();
  EXPECT_EQ(h.store().getIntegerForKey("H_KEY_0002", 0), 1);
  EXPECT_EQ(h.store().getIntegerForKey("sound_on_flg", 1), 0);
  // A new run of failures is told again.
  h.store().failFlushesWith(EROFS);
  EXPECT_FALSE(h.store().flush());
  EXPECT_TRUE(h.store().takeUntoldFailure());
}

TEST(SettingsFailure, AFileThatExistsButCannotBeReadIsNeverReplaced) {
  harness::Harness h;
  const std::string path = h.store().filePath();
  // A folder where the file should be: it opens, and reading it fails.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  writeAll(path + "/keep.txt", "precious");
  h.reopenStore();
  SettingsStore& s = h.store();
  EXPECT_TRUE(s.readBlocked());
  EXPECT_TRUE(s.savesFailing());
  EXPECT_EQ(s.failureError(), EISDIR);
  EXPECT_TRUE(h.logged("cannot be read"));
  s.setIntegerForKey("H_KEY_0000", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.getIntegerForKey("H_KEY_0000", 0), 1);  // played without saving
  EXPECT_EQ(readAll(path + "/keep.txt"), "precious");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(s.keptAsidePath().empty());
}

TEST(SettingsFailure, ADamagedFileWhoseCopyCannotBeKeptIsNeverReplaced) {
  harness::Harness h;
  const std::string path = h.store().filePath();
  // Damaged, and larger than what the nearly full disk still takes.
  const std::string text =
      "zendara-settings 1\ni\tH_KEY_0001\t1\n" + std::string(4000, 'x') + "\ni\tH_KEY_0002\t1\n";
  writeAll(path, text);
  {
    FileSizeLimit limit(1000);
    h.reopenStore();
  }
  SettingsStore& s = h.store();
  EXPECT_TRUE(s.keptAsidePath().empty());
  EXPECT_TRUE(s.readBlocked());
  EXPECT_EQ(s.blockedBy(), SettingsStore::Blocked::AsideFailed);
  EXPECT_EQ(s.failureError(), EFBIG);
  EXPECT_EQ(s.getIntegerForKey("H_KEY_0002", 0), 1);  // what it read, it plays with
  s.setIntegerForKey("H_KEY_0003", 1);
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(readAll(path), text);
  EXPECT_EQ(filesIn(h.dataDir()), std::vector<std::string>{"settings.txt"});
}

TEST(SettingsSalvage, ARepeatedKeyKeepsTheFirstAndTheFileIsKeptAside) {
  harness::Harness h;
  const std::string text =
      "zendara-settings 1\ni\tsound_on_flg\t1\ni\tH_KEY_0001\t1\ni\tsound_on_flg\t7\n";
  writeAll(h.store().filePath(), text);
  h.reopenStore();
  EXPECT_EQ(h.store().getIntegerForKey("sound_on_flg", -1), 1);
  EXPECT_EQ(h.store().droppedLines(), 1);
  ASSERT_FALSE(h.store().keptAsidePath().empty());
  EXPECT_EQ(readAll(h.store().keptAsidePath()), text);
  EXPECT_TRUE(h.logged("a key already read"));
}

struct SalvageCase {
  const char* name;
  std::string text;
  std::vector<std::pair<std::string, int>> ints;  // expected values (-99: absent)
  bool keptAside;
};

TEST(SettingsSalvage, EveryWholeValidLineIsKeptAndTheBadOnesDropped) {
  const std::string head = "zendara-settings 1\n";
  const SalvageCase cases[] = {
      {"windows line ends",
       "zendara-settings 1\r\ni\tH_KEY_0001\t1\r\nf\thighscore1\t12.5\r\n",
       {{"H_KEY_0001", 1}},
       false},
      {"one word among numbers",
       head + "i\tH_KEY_0001\t1\ni\tsound_on_flg\tloud\ni\tH_KEY_0002\t1\n",
       {{"H_KEY_0001", 1}, {"sound_on_flg", -99}, {"H_KEY_0002", 1}},
       true},
      {"an integer beyond int",
       head + "i\tH_KEY_0003\t99999999999\ni\tH_KEY_0004\t1\n",
       {{"H_KEY_0003", -99}, {"H_KEY_0004", 1}},
       true},
      {"a float beyond float",
       head + "f\thighscore1\t1e39\ni\tH_KEY_0005\t1\n",
       {{"H_KEY_0005", 1}},
       true},
      {"a last line cut off",
       head + "i\tH_KEY_0006\t1\ni\tH_KEY_0007\t1",
       {{"H_KEY_0006", 1}, {"H_KEY_0007", -99}},
       true},
      {"no header", "i\tH_KEY_0008\t1\nx\ty\n", {{"H_KEY_0008", 1}}, true},
      {"binary noise between lines",
       head + "i\tH_KEY_0009\t1\n\x01\x02\xff\xfe\ni\tH_KEY_0010\t1\n",
       {{"H_KEY_0009", 1}, {"H_KEY_0010", 1}},
       true},
  };
  for (const SalvageCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Harness h;
    writeAll(h.store().filePath(), c.text);
    h.reopenStore();
    SettingsStore& s = h.store();
    for (const auto& kv : c.ints)
      EXPECT_EQ(s.getIntegerForKey(kv.first, -99), kv.second) << kv.first;
    EXPECT_FALSE(s.readBlocked());
    EXPECT_EQ(!s.keptAsidePath().empty(), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(readAll(s.keptAsidePath()), c.text);
      EXPECT_GE(h.countLogged("dropped") + h.countLogged("does not start"), 1);
    }
    // The file itself stays until a save replaces it, so nothing is lost in between.
    EXPECT_EQ(readAll(s.filePath()), c.text);
    ASSERT_TRUE(s.flush());
    h.reopenStore();
    EXPECT_TRUE(h.store().keptAsidePath().empty());
    for (const auto& kv : c.ints) {
      EXPECT_EQ(h.store().getIntegerForKey(kv.first, -99), kv.second) << kv.first;
    }
  }
}

TEST(SettingsSalvage, FilesEarlierVersionsWroteStillRead) {
  harness::Harness h;
  // As the game has always written it: a header, sorted keys, %.9g floats.
  writeAll(h.store().filePath(),
           "zendara-settings 1\n"
           "i\tAID_DSP_CNT_KEY\t3\n"
           "i\tH_KEY_0000\t1\n"
           "i\tH_KEY_0110\t1\n"
           "i\tLANG_ENG_FLG_KEY\t1\n"
           "f\thighscore1\t41.2340012\n"
           "f\thighscore2\t9999.99902\n"
           "f\thighscore_shokyu\t41.2340012\n"
           "i\tneg\t-42\n");
  h.reopenStore();
  SettingsStore& s = h.store();
  EXPECT_TRUE(s.keptAsidePath().empty());
  EXPECT_EQ(s.droppedLines(), 0);
  EXPECT_EQ(s.getIntegerForKey("AID_DSP_CNT_KEY", 0), 3);
  EXPECT_EQ(s.getIntegerForKey("H_KEY_0110", 0), 1);
  EXPECT_EQ(s.getIntegerForKey("neg", 0), -42);
  EXPECT_EQ(s.getFloatForKey("highscore1", 0), 41.234f);
  EXPECT_EQ(s.getFloatForKey("highscore2", 0), 9999.999f);
}

TEST(SettingsSalvage, ACopyKeptAsideNeverOverwritesAnEarlierOne) {
  harness::Harness h;
  const std::string path = h.store().filePath();
  for (int n = 1; n <= 999; ++n) writeAll(path + ".unreadable-" + std::to_string(n), "old");
  writeAll(path + ".unreadable-1500", "older");
  // Numbers beyond any count of ours are passed over, never counted on from.
  writeAll(path + ".unreadable-9223372036854775806", "huge");
  writeAll(path + ".unreadable-9223372036854775807", "huge");
  for (int round = 0; round < 2; ++round) {
    writeAll(path, "garbage " + std::to_string(round) + "\n");
    h.reopenStore();
    ASSERT_FALSE(h.store().keptAsidePath().empty());
    EXPECT_EQ(h.store().keptAsidePath(), path + ".unreadable-" + std::to_string(1501 + round));
    EXPECT_EQ(readAll(h.store().keptAsidePath()), "garbage " + std::to_string(round) + "\n");
  }
  EXPECT_EQ(readAll(path + ".unreadable-999"), "old");
  EXPECT_EQ(readAll(path + ".unreadable-1500"), "older");
}

TEST(SettingsSalvage, AFloatUnderAnIntegerReadReadsAsTheDefault) {
  harness::Harness h;
  const struct {
    float f;
    int expected;
  } cases[] = {{NAN, 7}, {INFINITY, 7}, {1e30f, 7}, {-3e9f, 7}, {1.9f, 1}, {-2.5f, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    h.store().setFloatForKey("k", c.f);
    EXPECT_EQ(h.store().getIntegerForKey("k", 7), c.expected);
  }
}

TEST(SettingsWriters, TemporaryNamesAreOwnAndLeftoversOfGoneWritersAreRemoved) {
  harness::Harness h;
  const std::string path = h.store().filePath();
  h.store().setIntegerForKey("k", 1);
  ASSERT_TRUE(h.store().flush());
  // pid_max is far below this: a writer that is gone.
  writeAll(path + ".tmp.999999999.3", "half");
  writeAll(path + ".tmp", "half");  // the one name of older versions
  // The parent of this test is alive: its file may still be in the making.
  const std::string live = path + ".tmp." + std::to_string(::getppid()) + ".1";
  writeAll(live, "busy");
  h.reopenStore();
  EXPECT_EQ(filesIn(h.dataDir()),
            (std::vector<std::string>{"settings.txt",
                                      "settings.txt.tmp." + std::to_string(::getppid()) + ".1"}));
  EXPECT_EQ(h.countLogged("removed the leftover"), 2);
  // A flush interrupted before its rename leaves a file only this process names.
  h.store().setIntegerForKey("k", 2);
  h.store().failNextFlushBeforeRename();
  EXPECT_FALSE(h.store().flush());
  int ours = 0;
  for (const std::string& f : filesIn(h.dataDir())) {
    ours += f.rfind("settings.txt.tmp." + std::to_string(::getpid()) + ".", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(ours, 1);
  h.reopenStore();  // the same process, a new start: its own leftover goes
  EXPECT_EQ(h.store().getIntegerForKey("k", 0), 1);
  ::unlink(live.c_str());
  EXPECT_EQ(filesIn(h.dataDir()), std::vector<std::string>{"settings.txt"});
}

}  // namespace
