// Both saved files, the settings and the ranking board, go through the same
// steps in the same order (write, sync, rename, sync the folder), and a
// program killed at any step leaves the old file or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"
#include "progress/RankingBoard.h"
#include "tests/progress/file_faults.h"

namespace {

using StepHook = std::function<void(const char*)>;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One saved file: how to save version n of it, and which version is on disk
// (0 none, -1 one that is not whole): as the next start reads it, and as a
// look at the text that changes nothing (a start removes temporaries).
struct SavedFile {
  const char* name;
  const char* file;
  std::function<bool(const std::string& path, int n, StepHook hook)> save;
  std::function<int(const std::string& path)> version;
  std::function<int(const std::string& text)> peek;
};

const SavedFile kFiles[] = {
    {"settings", "settings.txt",
     [](const std::string& path, int n, StepHook hook) {
       engine::SettingsStore store(path);
       store.setFlushStepHook(std::move(hook));
       store.setIntegerForKey("version", n);
       return store.flush();
     },
     [](const std::string& path) {
       engine::SettingsStore store(path);
       if (store.readBlocked() || !store.keptAsidePath().empty()) return -1;
       return store.getIntegerForKey("version", 0);
     },
     [](const std::string& text) {
       const std::string head = "zendara-settings 1\ni\tversion\t";
       if (text.empty()) return 0;
       if (text.rfind(head, 0) != 0 || text.back() != '\n') return -1;
       return std::atoi(text.c_str() + head.size());
     }},
    {"ranking", "ranking.txt",
     [](const std::string& path, int n, StepHook hook) {
       ranking::BoardFile file(path);
       ranking::Board board = file.load();
       file.file().setStepHook(std::move(hook));
       ranking::addTime(board, 1, n * 1000, "2027-01-04");
       return file.save(board);
     },
     [](const std::string& path) {
       ranking::BoardFile file(path);
       const ranking::Board board = file.load();
       if (file.blocked() || !file.keptAside().empty()) return -1;
       return board.latest[0].milliseconds / 1000;
     },
     [](const std::string& text) {
       ranking::Board board;
       if (text.empty()) return 0;
       return ranking::parse(text, &board) ? board.latest[0].milliseconds / 1000 : -1;
     }},
};

const std::vector<std::string> kSteps = {"open", "written", "synced", "renamed", "folder synced"};

class SaveSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zd-steps-XXXXXX";
    ASSERT_NE(::mkdtemp(&tmpl[0]), nullptr);
    dir_ = tmpl;
    engine::setLogQuiet(true);
  }
  void TearDown() override {
    engine::setLogQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Temporary files beside `file`.
  int temporaries(const std::string& file) const {
    int n = 0;
    for (const std::string& f : filesIn(dir_)) n += f.rfind(file + ".tmp", 0) == 0 ? 1 : 0;
    return n;
  }
  std::string dir_;
};

TEST_F(SaveSteps, BothFilesWriteSyncRenameAndSyncTheFolderInThatOrder) {
  for (const SavedFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string path = dir_ + "/" + f.file;
    ASSERT_TRUE(f.save(path, 1, nullptr));
    std::vector<std::string> steps;
    std::vector<int> onDisk, temps;
    ASSERT_TRUE(f.save(path, 2, [&](const char* step) {
      steps.push_back(step);
      onDisk.push_back(f.peek(readAll(path)));
      temps.push_back(temporaries(f.file));
    }));
    EXPECT_EQ(steps, kSteps);
    // The old file stays whole until the new one, written and synced,
    // takes its place in one rename.
    EXPECT_EQ(onDisk, (std::vector<int>{1, 1, 1, 2, 2}));
    EXPECT_EQ(temps, (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(f.version(path), 2);
    EXPECT_EQ(temporaries(f.file), 0);
  }
}

TEST_F(SaveSteps, AProgramKilledAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
  for (const SavedFile& f : kFiles) {
    for (size_t k = 0; k < kSteps.size(); ++k) {
      SCOPED_TRACE(std::string(f.name) + ", killed at " + kSteps[k]);
      const std::string path = dir_ + "/" + f.file;
      std::filesystem::remove(path);
      ASSERT_TRUE(f.save(path, 1, nullptr));
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0) << std::strerror(errno);
      if (pid == 0) {
        f.save(path, 2, [&](const char* step) {
          if (kSteps[k] == step) ::raise(SIGKILL);
        });
        ::_exit(3);  // the step never came
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      EXPECT_EQ(f.version(path), k < 3 ? 1 : 2);
      // The next start removes what the killed writer left behind.
      EXPECT_EQ(temporaries(f.file), 0);
      EXPECT_EQ(filesIn(dir_), std::vector<std::string>{f.file});
      std::filesystem::remove(path);
    }
  }
}

// What the folder holds where the file should be, and what loading and then
// saving each of the two files does with it: refused before anything is
// read (so no pipe blocks and no device is read without end), and never
// replaced; a link inside the folder is followed and stays a link.
TEST_F(SaveSteps, FolderStatesTimesOperations) {
  struct State {
    const char* name;
    std::function<void(const std::string& path, const SavedFile& f)> make;
    int versionAfter;  // what the next start reads: -1 refused again
  };
  const std::string outside = dir_ + "-outside";
  const State states[] = {
      {"a named pipe",
       [](const std::string& p, const SavedFile&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, -1},
      {"a folder",
       [](const std::string& p, const SavedFile&) { std::filesystem::create_directory(p); }, -1},
      {"a link to /dev/zero",
       [](const std::string& p, const SavedFile&) {
         std::filesystem::create_symlink("/dev/zero", p);
       },
       -1},
      {"a link out of the folder",
       [&](const std::string& p, const SavedFile&) {
         std::ofstream(outside) << "someone else's\n";
         std::filesystem::create_symlink(outside, p);
       },
       -1},
      {"a link to nothing",
       [](const std::string& p, const SavedFile&) {
         std::filesystem::create_symlink(p + ".gone", p);
       },
       -1},
      {"larger than any saved file",
       [](const std::string& p, const SavedFile&) {
         std::ofstream(p) << std::string(engine::AtomicFile::kMaxBytes + 1, '\n');
       },
       -1},
      {"unreadable for now",
       [](const std::string& p, const SavedFile& f) {
         ASSERT_TRUE(f.save(p, 5, nullptr));
         engine::AtomicFile::setReadFault([](const std::string&) { return EACCES; });
       },
       5},
  };
  for (const SavedFile& f : kFiles) {
    for (const State& state : states) {
      SCOPED_TRACE(std::string(f.name) + " as " + state.name);
      const std::string path = dir_ + "/" + f.file;
      state.make(path, f);
      struct stat before;
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);
      const bool saved = f.save(path, 7, nullptr);  // loads, then saves
      engine::AtomicFile::setReadFault({});
      EXPECT_FALSE(saved);
      EXPECT_EQ(f.version(path), state.versionAfter);
      struct stat after;
      ASSERT_EQ(::lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_size, before.st_size);
      EXPECT_EQ(filesIn(dir_), std::vector<std::string>{f.file});
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    // A link to a file in the folder: read and saved through, still a link.
    const std::string path = dir_ + "/" + f.file;
    ASSERT_TRUE(f.save(dir_ + "/real", 3, nullptr));
    std::filesystem::create_symlink("real", path);
    ASSERT_TRUE(f.save(path, 4, nullptr));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(f.version(dir_ + "/real"), 4);
    std::filesystem::remove(path);
    std::filesystem::remove(dir_ + "/real");
  }
  std::ifstream in(outside);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "someone else's");
  std::filesystem::remove(outside);
}

// A name the save would take, already standing as a link to a file outside:
// the save fails rather than write through it.
TEST_F(SaveSteps, ATemporaryNameTakenByALinkIsNeverWrittenThrough) {
  const std::string outside = dir_ + "-outside";
  std::ofstream(outside) << "someone else's\n";
  const std::string path = dir_ + "/ranking.txt";
  std::filesystem::create_symlink(outside, path + ".tmp." + std::to_string(::getpid()) + ".1");
  engine::AtomicFile file(path, "test");
  EXPECT_FALSE(file.save("new\n"));
  EXPECT_EQ(file.error(), EEXIST);
  EXPECT_EQ(readAll(outside), "someone else's\n");
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove(outside);
}

}  // namespace
