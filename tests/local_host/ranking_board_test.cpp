// The local ranking file: order, ties, the ten kept, the latest time, and a
// damaged file set aside rather than lost or trusted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "screens/RankingBoard.h"

namespace {

std::vector<int> millisOf(const std::vector<ranking::Entry>& list) {
  std::vector<int> out;
  for (const auto& e : list) out.push_back(e.milliseconds);
  return out;
}

class RankingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zd-ranking-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    path_ = dir_ + "/ranking.txt";
    engine::setLogQuiet(true);
    engine::setLogSink([this](const engine::LogLine& l) { logs_.push_back(l); });
  }
  void TearDown() override {
    engine::setLogSink({});
    engine::setLogQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_, path_;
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
  ASSERT_TRUE(ranking::save(path_, b));
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  std::string aside;
  const ranking::Board r = ranking::load(path_, &aside);
  EXPECT_TRUE(aside.empty());
  EXPECT_EQ(ranking::toText(r), ranking::toText(b));
  EXPECT_EQ(r.completionTenths, 279);
  EXPECT_EQ(r.nextSerial, 13);
  EXPECT_EQ(r.latest[1].serial, 12);
  // Posting after a reload keeps the serials growing.
  ranking::Board again = r;
  ranking::addTime(again, 1, 1, "2026-02-01");
  EXPECT_EQ(again.latest[0].serial, 13);
}

TEST_F(RankingFile, MissingFileIsAnEmptyBoard) {
  std::string aside = "x";
  const ranking::Board b = ranking::load(path_, &aside);
  EXPECT_TRUE(b.times[0].empty() && b.times[1].empty());
  EXPECT_TRUE(aside.empty());
  EXPECT_TRUE(logs_.empty());
}

TEST_F(RankingFile, DamagedFileIsKeptAsideAndANewBoardStarts) {
  ranking::Board good;
  ranking::addTime(good, 1, 45678, "2026-12-23");
  const std::string text = ranking::toText(good);
  const std::string kDamaged[] = {
      "",
      "garbage\n",
      text.substr(0, text.size() / 2),         // cut short
      text + "time 1 -5 2026-12-23 9\n",       // a negative time
      text + "time 3 45678 2026-12-23 9\n",    // no such game type
      text + "time 1 45678 2026-13 9\n",       // a broken date
      text + "time 1 45678 2026-12-23 99\n",   // a serial past the counter
      text + "time 1 45678 2026-12-23 9 x\n",  // a field too many
      text + "completion 5000\n",
      "zendara ranking 2\n" + text.substr(text.find('\n') + 1),
  };
  int n = 0;
  for (const std::string& bad : kDamaged) {
    SCOPED_TRACE(bad);
    ++n;
    write(bad);
    logs_.clear();
    std::string aside;
    const ranking::Board b = ranking::load(path_, &aside);
    EXPECT_TRUE(b.times[0].empty());
    EXPECT_EQ(b.latest[0].serial, 0);
    ASSERT_EQ(aside, path_ + ".damaged-" + std::to_string(n));
    EXPECT_EQ(read(aside), bad);  // nothing of it lost
    EXPECT_FALSE(std::filesystem::exists(path_));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0].priority, engine::kLogWarn);
    EXPECT_NE(logs_[0].text.find(aside), std::string::npos);
  }
}

TEST_F(RankingFile, AFailedSaveLeavesTheOldBoard) {
  ranking::Board b;
  ranking::addTime(b, 1, 45678, "2026-12-23");
  ASSERT_TRUE(ranking::save(path_, b));
  const std::string before = read(path_);
  // The temporary file's place is taken by a folder: the write must fail
  // without touching the board.
  std::filesystem::create_directory(path_ + ".tmp");
  ranking::addTime(b, 1, 40000, "2026-12-24");
  EXPECT_FALSE(ranking::save(path_, b));
  EXPECT_EQ(read(path_), before);
}

}  // namespace
