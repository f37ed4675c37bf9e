// The desktop program run as a user runs it: headless with a script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/texture.h"
#include "platform/desktop/data_lock.h"
#include "tests/support/temp_folder.h"

#ifndef ZENDARA_PROGRAM
#error "the build passes the path of the zendara program"
#endif

namespace {

class DesktopProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  std::string path(const std::string& name) const { return folder_.path(name); }

  void writeFile(const std::string& name, const std::string& text) const {
    std::ofstream(path(name)) << text;
  }

  static std::string quoted(const std::string& s) { return "'" + s + "'"; }

  // Runs the program with `args`; its exit status, and its standard error in `err`.
  int run(const std::string& args, std::string* err, const std::string& envPrefix = "") const {
    const std::string errFile = path("stderr.txt");
    const std::string cmd = envPrefix + " " + quoted(ZENDARA_PROGRAM) + " " + args + " >" +
                            quoted(path("stdout.txt")) + " 2>" + quoted(errFile);
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    if (err) *err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string headlessArgs(const std::string& script) const {
    return "--headless --mute --size 180x320 --lang en --data-dir " + quoted(path("data/nested")) +
           " --script " + quoted(path(script));
  }

  testsupport::TempFolder folder_{"zd-program"};
};

TEST_F(DesktopProgram, ScriptRunsHeadlessAndWritesItsShots) {
  writeFile("tour.txt",
            "# start, touch the middle, lose the GL context\n"
            "wait 0.5\n"
            "tap 0.5w 0.5h\n"
            "wait 0.25\n"
            "shot " +
                path("before.png") +
                "\n"
                "glreset\n"
                "shot " +
                path("after.png") +
                "\n"
                "key back\n"
                "background\n"
                "foreground\n"
                "wait 0.1\n"
                "shot " +
                path("end.png") + "\n");
  std::string err;
  ASSERT_EQ(run(headlessArgs("tour.txt"), &err), 0) << err;

  engine::Image before, after, end;
  ASSERT_TRUE(engine::decodePNG(path("before.png"), before)) << err;
  ASSERT_TRUE(engine::decodePNG(path("after.png"), after)) << err;
  ASSERT_TRUE(engine::decodePNG(path("end.png"), end)) << err;
  EXPECT_EQ(before.width, 180);
  EXPECT_EQ(before.height, 320);
  EXPECT_EQ(end.width, 180);
  // No time passes between the two shots: a lost context must not show.
  EXPECT_TRUE(before.rgba == after.rgba);
  // The data folder is made when it is missing.
  struct stat st;
  EXPECT_EQ(::stat(path("data/nested").c_str(), &st), 0);
}

TEST_F(DesktopProgram, UnreadableScriptLineStopsWithItsNumber) {
  writeFile("bad.txt",
            "wait 0.1\n"
            "shot " +
                path("never.png") +
                "\n"
                "# comment\n"
                "tap 0.5w\n");
  std::string err;
  EXPECT_NE(run(headlessArgs("bad.txt"), &err), 0);
  EXPECT_NE(err.find("bad.txt:4:"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(path("never.png")));
}

TEST_F(DesktopProgram, ASecondProgramOnOneDataFolderStopsAndNamesTheOption) {
  writeFile("quit.txt", "quit\n");
  ASSERT_EQ(run(headlessArgs("quit.txt"), nullptr), 0);
  // The first program still running, as a lock held here.
  desktop::DataFolderLock first;
  std::string message;
  ASSERT_EQ(first.acquire(path("data/nested"), &message), desktop::DataFolderLock::Result::Held)
      << message;
  std::string err;
  EXPECT_EQ(run(headlessArgs("quit.txt"), &err), 1);
  EXPECT_NE(err.find("--data-dir"), std::string::npos) << err;
  EXPECT_NE(err.find(path("data/nested")), std::string::npos) << err;
  // Another folder is free.
  EXPECT_EQ(run("--headless --mute --size 180x320 --data-dir " + quoted(path("other")) +
                    " --script " + quoted(path("quit.txt")),
                &err),
            0)
      << err;
  first.release();
  EXPECT_EQ(run(headlessArgs("quit.txt"), &err), 0) << err;
}

TEST_F(DesktopProgram, AScriptEndingWithAFingerDownEndsCleanly) {
  // Under the leak checker a touch never released would fail the exit status.
  writeFile("down.txt", "wait 0.2\ndown 0.5w 0.5h\nmove 0.4w 0.5h\n");
  std::string err;
  EXPECT_EQ(run(headlessArgs("down.txt"), &err), 0) << err;
  EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
}

TEST_F(DesktopProgram, WithoutADisplayItPointsToHeadless) {
  std::string err;
  EXPECT_NE(run("--mute --size 180x320", &err, "env -u DISPLAY -u WAYLAND_DISPLAY"), 0);
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

TEST_F(DesktopProgram, WrongOptionsExitNonZeroWithAHint) {
  std::string err;
  EXPECT_NE(run("--size 12", &err), 0);
  EXPECT_NE(err.find("--size"), std::string::npos) << err;
  EXPECT_EQ(run("--version", &err), 0);
  std::ifstream out(path("stdout.txt"));
  std::string line;
  std::getline(out, line);
  EXPECT_EQ(line, "zendara 1.6");
}

// What a player sees on the terminal: warnings and errors only, unless asked.
TEST_F(DesktopProgram, OnlyWarningsReachTheTerminalUnlessVerbose) {
  writeFile("short.txt", "wait 0.2\n");
  // An assets folder with a single picture: the game starts, and the missing
  // ones are warnings that must still show.
  std::filesystem::create_directories(path("few"));
  const char* assets = std::getenv("ZENDARA_ASSETS");
  ASSERT_NE(assets, nullptr);
  std::filesystem::copy_file(std::string(assets) + "/FN0001.png", path("few/FN0001.png"));
  const std::string base = "--headless --size 180x320 --lang en --data-dir " +
                           quoted(path("data")) + " --script " + quoted(path("short.txt"));
  const std::string gameLine = "NativeCodeAst::initAst()=========";

  std::string err;
  // Without --mute: on a machine without a sound card ALSA would complain here.
  // At most our one line that the sounds are off.
  ASSERT_EQ(run(base, &err), 0) << err;
  std::istringstream lines(err);
  int count = 0;
  for (std::string line; std::getline(lines, line) && count < 100; ++count) {
    EXPECT_EQ(line.rfind("audio: no audio device", 0), 0u) << line;
  }
  EXPECT_LE(count, 1) << err;

  ASSERT_EQ(run(base + " --mute --assets " + quoted(path("few")), &err), 0) << err;
  EXPECT_NE(err.find("missing asset: title_bg.png"), std::string::npos) << err;
  EXPECT_EQ(err.find(gameLine), std::string::npos) << err;

  ASSERT_EQ(run(base + " --mute --verbose", &err), 0) << err;
  EXPECT_NE(err.find(gameLine), std::string::npos) << err;

  // The log file has every line, the terminal still only the warnings.
  ASSERT_EQ(run(base + " --mute --log " + quoted(path("full.log")), &err), 0) << err;
  EXPECT_EQ(err.find(gameLine), std::string::npos) << err;
  std::ifstream in(path("full.log"));
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_NE(log.str().find(gameLine), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("audio: muted (--mute)"), std::string::npos) << log.str();
}

// A 1280 x 720 window shows the game in a 405 x 720 portrait frame from x 437.
// On the title, "Play (Expert)" has its centre at the game's (202.5, 177.75)
// and starts a game (the sound context the title saves turns 1; the
// encyclopedia would make it 2); the sound switch at (35.4, 594.7) turns the
// saved sound flag to 0. The side areas touch nothing, and after a resize,
// before the title or while it shows, the same buttons are hit at their new
// places on the screen. Window points, origin at the lower left.
TEST_F(DesktopProgram, ClicksReachTheGameThroughItsFrameAtEveryWindowSize) {
  const struct {
    const char* name;
    std::string script;
    int soundFlag, soundContext;
  } kCases[] = {
      {"expert", "wait 1\nclick 640 178\nwait 0.5\n", 1, 1},
      {"sound switch", "wait 1\nclick 472 595\nwait 0.5\n", 0, 0},
      {"side areas", "wait 1\nclick 200 595\nclick 1080 595\nclick 300 178\nwait 0.5\n", 1, 0},
      // 1000 x 1200: the frame is 675 x 1200 from x 162, scaled 5/3.
      {"resized first", "resize 1000 1200\nwait 1\nclick 221 991\nwait 0.5\n", 0, 0},
      // 1920 x 1080: the frame is 608 x 1080 from x 656, scaled about 3/2.
      {"resized on the title, sound switch",
       "wait 1\nresize 1920 1080\nwait 0.2\nclick 709 892\nwait 0.5\n", 0, 0},
      {"resized on the title, expert",
       "wait 1\nresize 1920 1080\nwait 0.2\nclick 960 267\nwait 0.5\n", 1, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    writeFile("clicks.txt", c.script);
    std::filesystem::remove_all(path("data"));
    std::string err;
    ASSERT_EQ(run("--headless --mute --size 1280x720 --lang en --data-dir " + quoted(path("data")) +
                      " --script " + quoted(path("clicks.txt")),
                  &err),
              0)
        << err;
    engine::SettingsStore saved(path("data/settings.txt"));
    EXPECT_EQ(saved.getIntegerForKey("sound_on_flg", -1), c.soundFlag);
    EXPECT_EQ(saved.getIntegerForKey("RESUME_SOUND_TYPE", -1), c.soundContext);
  }
}

// The window minimised mid-press takes the finger away: the sound switch
// under it must not act when the button is let go after the window is back.
TEST_F(DesktopProgram, AFingerTakenAwayByMinimisingFiresNothing) {
  const struct {
    const char* what;
    const char* script;
    int soundFlag;
  } kCases[] = {
      {"pressed and released", "wait 1\ndown 46 793\nup 46 793\nwait 0.5\n", 0},
      {"minimised in between", "wait 1\ndown 46 793\nbackground\nforeground\nup 46 793\nwait 0.5\n",
       1},
      {"minimised, then a new press",
       "wait 1\ndown 46 793\nbackground\nforeground\ntap 46 793\nwait 0.5\n", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    writeFile("press.txt", c.script);
    std::filesystem::remove_all(path("data"));
    std::string err;
    ASSERT_EQ(run("--headless --mute --size 540x960 --lang en --data-dir " + quoted(path("data")) +
                      " --script " + quoted(path("press.txt")),
                  &err),
              0)
        << err;
    engine::SettingsStore saved(path("data/settings.txt"));
    EXPECT_EQ(saved.getIntegerForKey("sound_on_flg", -1), c.soundFlag);
  }
}

TEST_F(DesktopProgram, AStartThatCannotWorkStopsWithAMessage) {
  writeFile("short.txt", "wait 0.1\nshot " + path("never.png") + "\n");
  writeFile("a-file", "not a folder\n");
  std::filesystem::create_directories(path("empty"));
  const struct {
    std::string args;
    std::string message;
  } kCases[] = {
      {"--assets " + quoted(path("nowhere")), "nowhere does not exist"},
      {"--assets " + quoted(path("a-file")), "is not a folder"},
      {"--assets " + quoted(path("empty")), "none of the game's pictures"},
      {"--data-dir " + quoted(path("a-file/data")), "cannot make the folder"},
      {"--log " + quoted(path("nowhere/zendara.log")), "cannot write the log file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    std::string err;
    const std::string args = "--headless --mute --size 180x320 --data-dir " + quoted(path("data")) +
                             " --script " + quoted(path("short.txt")) + " " + c.args;
    EXPECT_EQ(run(args, &err), 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(path("never.png")));
  }
}

std::string readAll(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Commands from standard input: the scene on standard output as one JSON
// line per dump, the same as a dump into a file, and expect passes on a text
// the title shows.
TEST_F(DesktopProgram, StandardInputScriptDumpsTheSceneAndExpectsItsTexts) {
  writeFile("in.txt", "wait 1\ndump -\nexpect Play (Normal)\n# looked\ndump " + path("scene.json") +
                          "\nexpect Zendara List\nquit\nexpect never read\n");
  std::string err;
  ASSERT_EQ(run("--headless --mute --size 180x320 --lang en --data-dir " + quoted(path("data")) +
                    " --script - <" + quoted(path("in.txt")),
                &err),
            0)
      << err;
  const std::string out = readAll(path("stdout.txt"));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), '[');
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line per dump";
  EXPECT_NE(out.find("\"kind\":\"label\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"text\":\"Play (Normal)\""), std::string::npos) << out;
  EXPECT_EQ(out.find("\"visible\":false"), std::string::npos) << "only visible nodes";
  EXPECT_EQ(readAll(path("scene.json")), out);
}

TEST_F(DesktopProgram, AFailedExpectOrAnUnreadableLineStopsTheScriptWithItsLine) {
  const struct {
    const char* what;
    std::string input;
    bool fromStdin;
    int status;
    std::string message;
  } cases[] = {
      {"expect on standard input", "wait 0.5\n\nexpect No such words\nshot " + path("never.png"),
       true, 1, "script line 3: no visible label shows \"No such words\""},
      {"expect in a file", "wait 0.5\nexpect Play (Nor mal)\nshot " + path("never.png"), false, 1,
       "script line 2: no visible label shows"},
      {"a transparent label", "wait 0.5\nexpect BEST SCORE\nshot " + path("never.png"), true, 1,
       "script line 2:"},
      {"an unreadable line", "wait 0.1\n# fine\ntap 1\nshot " + path("never.png"), true, 2,
       "-:3: expected \"tap X Y\""},
      {"a dump that cannot be written",
       "dump " + path("no/such/folder/scene.json") + "\nshot " + path("never.png"), true, 1,
       "script line 1: cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("in.txt", c.input);
    std::string err;
    const std::string args =
        "--headless --mute --size 180x320 --lang en --data-dir " + quoted(path("data")) +
        " --script " + (c.fromStdin ? "- <" + quoted(path("in.txt")) : quoted(path("in.txt")));
    EXPECT_EQ(run(args, &err), c.status) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(path("never.png")));
  }
}

// What the data folder or the command line holds, and how the program starts
// with it: the reason and exit 1 (2 for the command line) where it cannot
// start safely, never a hang, and the folder as it was.
TEST_F(DesktopProgram, FolderStatesAndOptionsAtTheStart) {
  writeFile("quit.txt", "quit\n");
  const std::string data = path("data");
  const std::string settings = data + "/settings.txt";
  const std::string kept = "zendara-settings 1\ni\tH_KEY_0001\t1\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string extra;  // options after the usual ones
    int status;
    std::string message;  // on standard error
  };
  const Case cases[] = {
      {"the lock a folder", [&] { std::filesystem::create_directories(data + "/lock"); }, "", 1,
       "lock is a folder"},
      {"the lock a link out of the folder",
       [&] { std::filesystem::create_symlink(path("elsewhere"), data + "/lock"); }, "", 1,
       "lock is a link"},
      {"the log in the data folder", [] {}, "--log " + quoted(settings), 1,
       "is in the data folder"},
      {"the log a link into the data folder",
       [&] { std::filesystem::create_symlink(settings, path("link.log")); },
       "--log " + quoted(path("link.log")), 1, "is in the data folder"},
      {"the log a device", [] {}, "--log /dev/full", 1, "not a regular file or a terminal"},
      {"the log a file that takes no writes", [] {}, "--log /proc/version", 1,
       "cannot write the log file"},
      {"a script that is a device", [] {}, "--script /dev/zero", 2, "not a regular file"},
      {"the settings a named pipe",
       [&] {
         std::filesystem::remove(settings);
         ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
       },
       "--verbose", 0, "cannot be read"},
      {"the ranking a named pipe",
       [&] { ASSERT_EQ(::mkfifo((data + "/ranking.txt").c_str(), 0644), 0); }, "--verbose", 0,
       "ranking.txt exists but cannot be read"},
      {"the settings a link to /dev/zero",
       [&] {
         std::filesystem::remove(settings);
         std::filesystem::create_symlink("/dev/zero", settings);
       },
       "--verbose", 0, "cannot be read"},
      {"copies aside at the top of the count",
       [&] {
         for (const char* n : {"9223372036854775806", "9223372036854775807"}) {
           std::ofstream(settings + ".unreadable-" + n) << "old";
         }
         std::ofstream(settings, std::ios::app) << "damaged\n";
       },
       "--verbose", 0, "kept as " + settings + ".unreadable-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::remove(path("link.log"), ec);
    std::filesystem::create_directories(data);
    std::ofstream(settings) << kept;
    c.make();
    std::string err;
    const std::string args = "--headless --mute --size 180x320 --data-dir " + quoted(data) +
                             " --script " + quoted(path("quit.txt")) + " " + c.extra;
    EXPECT_EQ(run(args, &err, "timeout 120"), c.status) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(settings))) {
      std::ifstream in(settings);
      std::stringstream text;
      text << in.rdbuf();
      EXPECT_NE(text.str().find("i\tH_KEY_0001\t1\n"), std::string::npos) << text.str();
    }
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere")));
  }
}

TEST_F(DesktopProgram, OptionsTakeNoOtherOptionAsTheirValueAndPlainNumbersOnly) {
  const struct {
    std::string args;
    std::string message;
  } kCases[] = {
      {"--data-dir --headless", "--data-dir needs a value before --headless"},
      {"--seed ' 5'", "--seed wants a whole number"},
      {"--seed +5", "--seed wants a whole number"},
      {"--seed 5x", "--seed wants a whole number"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(run(c.args, &err), 2);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // A folder whose name starts with "--" is still possible.
  writeFile("quit.txt", "quit\n");
  std::string err;
  EXPECT_EQ(run("--headless --mute --size 180x320 --script " + quoted(path("quit.txt")) +
                    " --data-dir=" + quoted(path("--odd")),
                &err),
            0)
      << err;
  EXPECT_TRUE(std::filesystem::is_directory(path("--odd")));
}

// A link button hands the game's address to the system's opener (xdg-open),
// whose own output never reaches the terminal.
TEST_F(DesktopProgram, LinkButtonsHandTheAddressToTheSystemsOpener) {
  std::filesystem::create_directories(path("bin"));
  const struct {
    const char* what;
    int status;
  } kOpeners[] = {{"an opener that works", 0}, {"one that finds no browser", 3}};
  for (const auto& o : kOpeners) {
    SCOPED_TRACE(o.what);
    std::filesystem::remove(path("opened.txt"));
    writeFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + quoted(path("opened.txt")) +
                                  "\necho 'xdg-open: no method available' >&2\nexit " +
                                  std::to_string(o.status) + "\n");
    ::chmod(path("bin/xdg-open").c_str(), 0755);
    // The title's first promotion button, once the intro has ended.
    writeFile("link.txt", "wait 6\ntap 0.1w 0.24h\nwait 0.5\n");
    std::string err;
    ASSERT_EQ(
        run("--headless --mute --size 540x960 --lang en --data-dir " + quoted(path("data")) +
                " --log " + quoted(path("link.log")) + " --script " + quoted(path("link.txt")),
            &err, "env PATH=" + quoted(path("bin")) + ":\"$PATH\""),
        0)
        << err;
    std::ifstream in(path("opened.txt"));
    std::string opened;
    std::getline(in, opened);
    EXPECT_EQ(opened.rfind("https://play.google.com/store/apps/details?id=com.vorlane.", 0), 0u)
        << opened;
    EXPECT_EQ(err.find("no method available"), std::string::npos) << err;
    std::ifstream logIn(path("link.log"));
    std::stringstream log;
    log << logIn.rdbuf();
    EXPECT_EQ(log.str().find("could not open") != std::string::npos, o.status != 0) << log.str();
  }
}

}  // namespace
