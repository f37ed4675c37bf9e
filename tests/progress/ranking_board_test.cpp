// The local ranking file: order, ties, the ten kept, the latest time, and a
// damaged file salvaged and kept aside rather than lost or trusted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "progress/RankingBoard.h"
#include "tests/progress/file_faults.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<int> millisOf(const std::vector<ranking::Entry>& list) {
  std::vector<int> out;
  for (const auto& e : list) out.push_back(e.milliseconds);
  return out;
}

class RankingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    engine::setLogQuiet(true);
    engine::setLogSink([this](const engine::LogLine& l) { logs_.push_back(l); });
  }
  void TearDown() override {
    engine::setLogSink({});
    engine::setLogQuiet(false);
  }
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testsupport::TempFolder folder_{"zd-ranking"};
  const std::string dir_ = folder_.dir();
  const std::string path_ = folder_.path("ranking.txt");
  std::vector<engine::LogLine> logs_;
};

TEST(RankingBoard, FastestFirstTiesInPostingOrderTenKept) {
  ranking::Board b;
  const int posted[] = {50000, 40000, 60000, 40000, 45000, 70000, 30000,
                        40000, 80000, 55000, 65000, 90000, 35000};
  for (int i = 0; i < 13; ++i) {
    ranking::addTime(b, 1, posted[i], "2026-12-" + std::to_string(10 + i));
  }
  EXPECT_EQ(millisOf(b.times[0]), (std::vector<int>{30000, 35000, 40000, 40000, 40000, 45000, 50000,
                                                    55000, 60000, 65000}));
  // The three equal times keep the order they were posted in.
  EXPECT_EQ(b.times[0][2].date, "2026-12-11");
  EXPECT_EQ(b.times[0][3].date, "2026-12-13");
  EXPECT_EQ(b.times[0][4].date, "2026-12-17");
  EXPECT_TRUE(b.times[1].empty());
  // The latest is remembered even though it is in the middle.
  EXPECT_EQ(b.latest[0].milliseconds, 35000);
  EXPECT_EQ(b.latest[0].date, "2026-12-22");

  // A time slower than all ten is still the latest, but not listed.
  ranking::addTime(b, 1, 99000, "2026-12-31");
  EXPECT_EQ(b.times[0].size(), 10u);
  EXPECT_EQ(b.times[0].back().milliseconds, 65000);
  EXPECT_EQ(b.latest[0].milliseconds, 99000);

  // Expert has its own list; other kinds touch nothing.
  ranking::addTime(b, 2, 61005, "2026-12-31");
  ranking::addTime(b, 3, 100, "2026-12-31");
  ranking::addTime(b, 0, 100, "2026-12-31");
  EXPECT_EQ(millisOf(b.times[1]), (std::vector<int>{61005}));
  EXPECT_EQ(b.times[0].size(), 10u);
}

TEST_F(RankingFile, SavedBoardReadsBackTheSame) {
  ranking::Board b;
  for (int i = 0; i < 12; ++i)
    ranking::addTime(b, 1 + i % 2, 40000 + (i * 7919) % 9000,
                     "2026-01-0" + std::to_string(1 + i % 9));
  b.completionTenths = 279;
  ranking::BoardFile file(path_);
  ASSERT_TRUE(file.save(b));
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"ranking.txt"});
  ranking::BoardFile again(path_);
  const ranking::Board r = again.load();
  EXPECT_TRUE(again.keptAside().empty());
  EXPECT_FALSE(again.blocked());
  EXPECT_EQ(ranking::toText(r), ranking::toText(b));
  EXPECT_EQ(r.completionTenths, 279);
  EXPECT_EQ(r.nextSerial, 13);
  EXPECT_EQ(r.latest[1].serial, 12);
  // Posting after a reload keeps the serials growing.
  ranking::Board next = r;
  ranking::addTime(next, 1, 1, "2026-02-01");
  EXPECT_EQ(next.latest[0].serial, 13);
}

TEST_F(RankingFile, MissingFileIsAnEmptyBoard) {
  ranking::BoardFile file(path_);
  const ranking::Board b = file.load();
  EXPECT_TRUE(b.times[0].empty() && b.times[1].empty());
  EXPECT_TRUE(file.keptAside().empty());
  EXPECT_FALSE(file.blocked());
  EXPECT_TRUE(logs_.empty());
}

struct SalvageCase {
  const char* name;
  std::string text;
  std::vector<int> normal;  // the Normal times that survive
  int nextSerial;
  bool keptAside;
};

TEST_F(RankingFile, EveryWholeValidLineIsKeptAndTheFileAsItWasKeptAside) {
  ranking::Board good;
  ranking::addTime(good, 1, 45678, "2026-12-23");
  ranking::addTime(good, 1, 40000, "2026-12-24");
  const std::string text = ranking::toText(good);  // next 3, two times
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const SalvageCase cases[] = {
      {"windows line ends", crlf, {40000, 45678}, 3, false},
      {"empty", "", {}, 1, true},
      {"garbage", "garbage\n", {}, 1, true},
      {"cut short", text.substr(0, text.size() - 5), {40000}, 3, true},
      {"a negative time", text + "time 1 -5 2026-12-23 9\n", {40000, 45678}, 3, true},
      {"no such game type", text + "time 3 45678 2026-12-23 9\n", {40000, 45678}, 3, true},
      {"a broken date", text + "time 1 45678 2026-13 9\n", {40000, 45678}, 3, true},
      {"a serial past the counter",
       text + "time 1 30000 2026-12-23 99\n",
       {30000, 40000, 45678},
       100,
       true},
      {"a field too many", text + "time 1 45678 2026-12-23 9 x\n", {40000, 45678}, 3, true},
      {"a completion beyond 100 %", text + "completion 5000\n", {40000, 45678}, 3, true},
      {"another version",
       "zendara ranking 2\n" + text.substr(text.find('\n') + 1),
       {40000, 45678},
       3,
       true},
      {"a 12-digit serial",
       text + "time 1 30000 2026-12-23 123456789012\n",
       {40000, 45678},
       3,
       true},
      {"a signed number", text + "time 1 +30000 2026-12-23 4\n", {40000, 45678}, 3, true},
      {"a second counter", text + "next 50\n", {40000, 45678}, 3, true},
      {"binary noise", text + "\x01\xff\xfe\n", {40000, 45678}, 3, true},
  };
  for (const SalvageCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    write(c.text);
    logs_.clear();
    ranking::BoardFile file(path_);
    const ranking::Board b = file.load();
    EXPECT_FALSE(file.blocked());
    EXPECT_EQ(millisOf(b.times[0]), c.normal);
    EXPECT_EQ(b.nextSerial, c.nextSerial);
    EXPECT_EQ(read(path_), c.text);  // the file stays until a save replaces it
    if (c.keptAside) {
      ASSERT_EQ(file.keptAside(), path_ + ".damaged-1");
      EXPECT_EQ(read(file.keptAside()), c.text);  // nothing of it lost
      ASSERT_FALSE(logs_.empty());
      EXPECT_EQ(logs_.back().priority, engine::kLogWarn);
      EXPECT_NE(logs_.back().text.find(file.keptAside()), std::string::npos);
    } else {
      EXPECT_TRUE(file.keptAside().empty());
      EXPECT_TRUE(logs_.empty());
    }
    // What it kept, it writes in a form it reads back whole.
    ASSERT_TRUE(file.save(b));
    ranking::BoardFile again(path_);
    EXPECT_EQ(ranking::toText(again.load()), ranking::toText(b));
    EXPECT_TRUE(again.keptAside().empty());
  }
}

TEST_F(RankingFile, ACopyKeptAsideNeverOverwritesAnEarlierOne) {
  for (int n = 1; n <= 999; ++n) {
    std::ofstream(path_ + ".damaged-" + std::to_string(n)) << "old";
  }
  // Names too large to count from are passed over, and never overflow.
  std::ofstream(path_ + ".damaged-9223372036854775806") << "huge";
  std::ofstream(path_ + ".damaged-9223372036854775807") << "huge";
  std::ofstream(path_ + ".damaged-18446744073709551616") << "huge";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    write("garbage " + std::to_string(round) + "\n");
    ranking::BoardFile file(path_);
    file.load();
    ASSERT_EQ(file.keptAside(), path_ + ".damaged-" + std::to_string(1000 + round));
    EXPECT_EQ(read(file.keptAside()), "garbage " + std::to_string(round) + "\n");
  }
  EXPECT_EQ(read(path_ + ".damaged-999"), "old");
  EXPECT_EQ(read(path_ + ".damaged-9223372036854775807"), "huge");
}

TEST_F(RankingFile, ABoardThatCannotBeReadOrCopiedAsideIsNeverReplaced) {
  ranking::Board old;
  ranking::addTime(old, 1, 45678, "2026-12-23");
  ranking::Board newer = old;
  ranking::addTime(newer, 1, 30000, "2026-12-24");
  struct Case {
    const char* name;
    std::function<void()> make;
    engine::AtomicFile::Problem why;
  };
  const Case cases[] = {
      {"unreadable",
       [&] {
         write(ranking::toText(old));
         engine::AtomicFile::setReadFault([](const std::string&) { return EACCES; });
       },
       engine::AtomicFile::Problem::Unreadable},
      {"damaged, and the copy aside does not fit on the disk",
       [&] { write(std::string(4000, 'x') + "\n" + ranking::toText(old)); },
       engine::AtomicFile::Problem::AsideFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    c.make();
    const std::string before = read(path_);
    ranking::BoardFile file(path_);
    {
      FileSizeLimit limit(1000);
      file.load();
    }
    engine::AtomicFile::setReadFault({});
    EXPECT_TRUE(file.blocked());
    EXPECT_EQ(file.blockedBy(), c.why);
    EXPECT_FALSE(file.save(newer));
    EXPECT_EQ(read(path_), before);
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"ranking.txt"});
  }
}

TEST_F(RankingFile, LeftoversOfAKilledSaveAreRemovedAtTheNextStart) {
  ranking::Board b;
  ranking::addTime(b, 1, 45678, "2026-12-23");
  ASSERT_TRUE(ranking::BoardFile(path_).save(b));
  write(ranking::toText(b));
  std::ofstream(path_ + ".tmp") << "half";              // the one name of older versions
  std::ofstream(path_ + ".tmp.999999999.2") << "half";  // a writer that is gone
  ranking::BoardFile file(path_);
  EXPECT_EQ(ranking::toText(file.load()), ranking::toText(b));
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"ranking.txt"});
}

TEST_F(RankingFile, AFailedSaveLeavesTheOldBoard) {
  ranking::Board b;
  ranking::addTime(b, 1, 45678, "2026-12-23");
  ranking::BoardFile file(path_);
  ASSERT_TRUE(file.save(b));
  const std::string before = read(path_);
  ranking::addTime(b, 1, 40000, "2026-12-24");
  {
    FileSizeLimit limit(8);
    EXPECT_FALSE(file.save(b));
  }
  EXPECT_EQ(file.error(), EFBIG);
  EXPECT_EQ(read(path_), before);
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"ranking.txt"});
}

TEST(RankingBoard, WhatItCountsToItStillReadsBack) {
  // The counter at the top of its range: the next post numbers the serials
  // again, keeping their order, instead of writing one it refuses.
  ranking::Board b;
  ranking::Entry e;
  e.milliseconds = 50000;
  e.date = "2026-12-01";
  e.serial = INT_MAX - 1;
  b.times[0].push_back(e);
  b.latest[0] = e;
  b.nextSerial = INT_MAX;
  ranking::Board read;
  ASSERT_TRUE(ranking::parse(ranking::toText(b), &read));
  ranking::addTime(read, 1, 40000, "2026-12-02");
  ranking::addTime(read, 2, 60000, "2026-12-03");
  ranking::Board again;
  ASSERT_TRUE(ranking::parse(ranking::toText(read), &again)) << ranking::toText(read);
  ASSERT_EQ(again.times[0].size(), 2u);
  EXPECT_LT(again.times[0][1].serial, again.times[0][0].serial);  // 50000 came first
  EXPECT_EQ(again.latest[1].serial, 3);
  EXPECT_EQ(again.nextSerial, 4);
  // Times and dates it would refuse to read are never recorded.
  ranking::addTime(again, 1, ranking::kMaxMilliseconds + 1, "2026-12-04");
  ranking::addTime(again, 1, 1000, "2026-12-4");
  EXPECT_EQ(again.nextSerial, 4);
}

TEST(RankingBoard, AnotherWritersTimesAreAddedOnceEach) {
  ranking::Board common;
  ranking::addTime(common, 1, 50000, "2026-12-01");
  ranking::Board theirs = common, mine = common;
  ranking::addTime(theirs, 1, 40000, "2026-12-02");
  ranking::addTime(mine, 1, 45000, "2026-12-03");
  ranking::addTime(mine, 2, 70000, "2026-12-04");
  ranking::addTime(mine, 1, 50000, "2026-12-01");  // a second game of the same time and day
  mine.completionTenths = 99;
  theirs.completionTenths = 45;
  ranking::mergeBoards(theirs, mine);
  EXPECT_EQ(millisOf(theirs.times[0]), (std::vector<int>{40000, 45000, 50000, 50000}));
  EXPECT_EQ(millisOf(theirs.times[1]), (std::vector<int>{70000}));
  EXPECT_EQ(theirs.completionTenths, 99);
  ranking::Board read;
  ASSERT_TRUE(ranking::parse(ranking::toText(theirs), &read));
  // Merging again adds nothing.
  const std::string once = ranking::toText(theirs);
  ranking::mergeBoards(theirs, mine);
  EXPECT_EQ(ranking::toText(theirs), once);
}

}  // namespace
