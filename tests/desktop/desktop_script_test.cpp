// The desktop program's script reader and command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/desktop/line_reader.h"
#include "platform/desktop/options.h"
#include "platform/desktop/script.h"

namespace {

using desktop::ScriptCommand;
using desktop::ScriptOp;

// Checks the desktop program's text inputs from the outside. Script text goes through parseScript,
// parseScriptLine or loadScript and comes back as commands or as one error with a line number;
// bytes from a pipe go through LineReader and come back as lines; arguments and environment values
// go through the option functions. No script command is carried out, so a script may name files
// that are never written. Each script is read for a window of 540 by 960, which is what fractions
// such as 0.5w are measured against. The tests share no state.
TEST(DesktopScript, ReadsEveryCommandWithFractionsOfTheWindow) {
  const std::string text =
      "# a tour\n"
      "\n"
      "wait 1.5\n"
      "tap 0.5w 0.25h\n"
      "  down 10 20\r\n"
      "move 0.5h 1w\n"
      "up 12.5 -3\n"
      "key back\n"
      "background\n"
      "foreground\n"
      "glreset\n"
      "shot out/title screen.png\n"
      "click 640 178\n"
      "resize 1920 1080\n"
      "quit\n";
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  ASSERT_TRUE(desktop::parseScript(text, 540, 960, &cmds, &err)) << err.line << " " << err.message;
  ASSERT_EQ(cmds.size(), 13u);
  EXPECT_EQ(cmds[0].op, ScriptOp::Wait);
  EXPECT_DOUBLE_EQ(cmds[0].seconds, 1.5);
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[1].op, ScriptOp::Tap);
  // 0.5w is 0.5 * 540 = 270, and 0.25h is 0.25 * 960 = 240.
  EXPECT_FLOAT_EQ(cmds[1].x, 270.f);
  EXPECT_FLOAT_EQ(cmds[1].y, 240.f);
  EXPECT_EQ(cmds[2].op, ScriptOp::Down);
  // This script line is indented and ends in \r\n; neither the spaces nor the carriage return may
  // spoil the numbers.
  EXPECT_FLOAT_EQ(cmds[2].x, 10.f);
  EXPECT_FLOAT_EQ(cmds[2].y, 20.f);
  EXPECT_EQ(cmds[3].op, ScriptOp::Move);
  EXPECT_FLOAT_EQ(cmds[3].x, 480.f);  // a fraction of the height, as written
  EXPECT_FLOAT_EQ(cmds[3].y, 540.f);
  EXPECT_EQ(cmds[4].op, ScriptOp::Up);
  EXPECT_FLOAT_EQ(cmds[4].x, 12.5f);
  EXPECT_FLOAT_EQ(cmds[4].y, -3.f);
  EXPECT_EQ(cmds[5].op, ScriptOp::KeyBack);
  EXPECT_EQ(cmds[6].op, ScriptOp::Background);
  EXPECT_EQ(cmds[7].op, ScriptOp::Foreground);
  EXPECT_EQ(cmds[8].op, ScriptOp::GLReset);
  EXPECT_EQ(cmds[9].op, ScriptOp::Shot);
  // A file name runs to the end of its line, so the space in it needs no quotes.
  EXPECT_EQ(cmds[9].file, "out/title screen.png");
  // Window points: the same numbers whatever the game's size.
  EXPECT_EQ(cmds[10].op, ScriptOp::Click);
  EXPECT_FLOAT_EQ(cmds[10].x, 640.f);
  EXPECT_FLOAT_EQ(cmds[10].y, 178.f);
  EXPECT_EQ(cmds[11].op, ScriptOp::Resize);
  EXPECT_FLOAT_EQ(cmds[11].x, 1920.f);
  EXPECT_FLOAT_EQ(cmds[11].y, 1080.f);
  EXPECT_EQ(cmds[12].op, ScriptOp::Quit);
  EXPECT_EQ(cmds[12].line, 15);
}

TEST(DesktopScript, StopsAtTheFirstLineItCannotRead) {
  // Each row pairs a script with the number, counted from 1, of the line that must be blamed. The
  // rows cover missing, surplus and malformed arguments, unknown words, wrong case (QUIT) and
  // values out of range: resize takes 1920 1080 above, but neither 8 nor 9000 as a side.
  const struct {
    const char* text;
    int line;
  } cases[] = {
      {"wait 1\njump 3 4\n", 2},
      {"wait\n", 1},
      {"wait -1\n", 1},
      {"wait 1s\n", 1},
      {"wait nan\n", 1},
      {"# fine\ntap 1\n", 2},
      {"tap 1 2 3\n", 1},
      {"tap 0.5q 10\n", 1},
      {"tap w 10\n", 1},
      {"down 1,5 2\n", 1},
      {"key menu\n", 1},
      {"key\n", 1},
      {"glreset now\n", 1},
      {"shot\n", 1},
      {"shot picture.jpg\n", 1},
      {"wait 1\n\n\nQUIT\n", 4},
      {"tap 1 2\nwait 0.1\nshot a.png\nwait x\nshot b.png\n", 4},
      {"click 0.5w 10\n", 1},  // window points have no fractions
      {"click 10.5 10\n", 1},
      {"click -1 10\n", 1},
      {"click 10\n", 1},
      {"resize 8 600\n", 1},
      {"resize 1000 9000\n", 1},
      // Forty digits: a double holds it, a float does not.
      {"tap 1234567890123456789012345678901234567890 10\n", 1},
      {"move 10 -1234567890123456789012345678901234567890\n", 1},
      {"tap 1e20w 10\n", 1},
      {"dump\n", 1},
      {"expect\n", 1},
      {"expect   \t\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ScriptCommand> cmds;
    desktop::ScriptError err;
    // Commands read before the bad line are dropped too: the row that fails at "wait x" has three
    // good lines before it, yet cmds must end up empty.
    EXPECT_FALSE(desktop::parseScript(c.text, 540, 960, &cmds, &err));
    EXPECT_EQ(err.line, c.line);
    EXPECT_FALSE(err.message.empty());
    EXPECT_TRUE(cmds.empty());  // nothing of a broken script runs
  }
}

// dump and expect take the rest of the line, spaces and all.
TEST(DesktopScript, DumpAndExpectTakeTheRestOfTheLine) {
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  ASSERT_TRUE(
      desktop::parseScript("dump -\ndump out/the scene.json\n  expect Play (Normal)  \n"
                           "expect 開国！初級編\n",
                           540, 960, &cmds, &err))
      << err.message;
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].op, ScriptOp::Dump);
  EXPECT_EQ(cmds[0].file, "-");
  EXPECT_EQ(cmds[1].op, ScriptOp::Dump);
  EXPECT_EQ(cmds[1].file, "out/the scene.json");
  EXPECT_EQ(cmds[2].op, ScriptOp::Expect);
  // The spaces before expect and after the closing bracket are trimmed; the one inside the text
  // stays.
  EXPECT_EQ(cmds[2].text, "Play (Normal)");
  EXPECT_EQ(cmds[3].text, "開国！初級編");
  EXPECT_EQ(cmds[3].line, 4);
}

// A line read on its own (--script -) keeps the number it was given.
TEST(DesktopScript, OneLineAtATime) {
  const struct {
    const char* line;
    bool ok;
    bool isCommand;
  } cases[] = {
      {"tap 0.5w 10", true, true}, {"   ", true, false},    {"# look first", true, false},
      {"", true, false},           {"tap 1", false, false}, {"dump", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand cmd;
    // Starts true so that the parser has to clear it itself for blank lines, comments and errors.
    bool isCommand = true;
    desktop::ScriptError err;
    EXPECT_EQ(desktop::parseScriptLine(c.line, 7, 540, 960, &cmd, &isCommand, &err), c.ok);
    EXPECT_EQ(isCommand, c.isCommand);
    // Only the first row is a command, so its x can be checked here as 0.5 * 540 = 270.
    if (c.isCommand) {
      EXPECT_EQ(cmd.line, 7);
      EXPECT_FLOAT_EQ(cmd.x, 270.f);
    }
    if (!c.ok) {
      EXPECT_EQ(err.line, 7);
      EXPECT_FALSE(err.message.empty());
    }
  }
}

// Lines of a pipe as they come: a part of a line waits for its end; the
// last line needs no line break.
TEST(DesktopLineReader, GivesWholeLinesAsTheyArrive) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  desktop::LineReader reader(fds[0]);
  std::string line;
  using R = desktop::LineReader::Result;
  // The write end is still open, so an empty pipe gives Idle rather than End.
  EXPECT_EQ(reader.next(&line, 0), R::Idle);
  // ASSERT_EQ returns from the function it stands in, so a failed write leaves only this lambda
  // and the test goes on to its next check.
  auto send = [&](const std::string& text) {
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  // One write carries a whole line and the start of the next, so the reader must keep "tap "
  // between calls and join it to the "1 2" that the following write brings.
  send("wait 1\ntap ");
  EXPECT_EQ(reader.next(&line, 1000), R::Line);
  EXPECT_EQ(line, "wait 1");
  EXPECT_EQ(reader.next(&line, 0), R::Idle);  // "tap " has no end yet
  send("1 2\nquit");
  EXPECT_EQ(reader.next(&line, 1000), R::Line);
  EXPECT_EQ(line, "tap 1 2");
  ::close(fds[1]);
  // Closing the write end turns the kept "quit" into a last line; after it comes End, and End
  // again on a repeated call.
  EXPECT_EQ(reader.next(&line, 1000), R::Line);
  EXPECT_EQ(line, "quit");
  EXPECT_EQ(reader.next(&line, 1000), R::End);
  EXPECT_EQ(reader.next(&line, 1000), R::End);
  ::close(fds[0]);
}

// A line without end is not held without bound: it is handed on (and then
// refused by the reader of the script).
TEST(DesktopLineReader, AnEndlessLineIsHandedOnInPieces) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  desktop::LineReader reader(fds[0]);
  const std::string chunk(4096, 'x');
  std::string line;
  bool handed = false;
  // The pipe holds 64 KiB; the reader takes it in 4 KiB reads.
  for (int i = 0; i < 40 && !handed; ++i) {
    // Sixteen writes of 4096 bytes make the 64 KiB; the remaining turns only read. Writing and
    // reading alternate, so that this single thread need not wait on a full pipe.
    if (i < 16) {
      ASSERT_EQ(::write(fds[1], chunk.data(), chunk.size()), 4096);
    }
    // Idle just means another turn; the bound of 40 turns ends the loop if no line is handed on.
    handed = reader.next(&line, 100) == desktop::LineReader::Result::Line;
  }
  ASSERT_TRUE(handed) << "64 KiB without a line break was held back";
  // 16 * 4096 = 65536, so the piece holds as many bytes as were sent and none is lost.
  EXPECT_EQ(line.size(), 64u * 1024u);
  ::close(fds[1]);
  ::close(fds[0]);
}

TEST(DesktopScript, AByteOrderMarkIsSkipped) {
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  // EF BB BF is the byte order mark in UTF-8. A hex escape in C++ takes in every hex digit after
  // it, so the word that follows must not begin with a letter from a to f; the w and the t used
  // here end the escape.
  ASSERT_TRUE(desktop::parseScript("\xEF\xBB\xBFwait 1\ntap 2 3\n", 540, 960, &cmds, &err))
      << err.message;
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].op, desktop::ScriptOp::Wait);
  // Only at the very start: later it is an unknown command.
  EXPECT_FALSE(desktop::parseScript("wait 1\n\xEF\xBB\xBFtap 2 3\n", 540, 960, &cmds, &err));
  EXPECT_EQ(err.line, 2);
}

TEST(DesktopScript, ControlBytesInAnErrorAreShownEscaped) {
  // The explicit length keeps the zero byte inside the string; without it the text would end after
  // "ta".
  const std::string text("ta\0p 1 2\n", 10);
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  ASSERT_FALSE(desktop::parseScript(text, 540, 960, &cmds, &err));
  EXPECT_EQ(err.message.find('\0'), std::string::npos);
  // The zero byte turns into the four characters \x00 between "ta" and "p", so the word stays
  // readable and the message has no zero byte that would cut it short when printed as a C string.
  EXPECT_NE(err.message.find("ta\\x00p"), std::string::npos) << err.message;
  ASSERT_FALSE(desktop::parseScript(std::string("tap 1\x01 2\n"), 540, 960, &cmds, &err));
  EXPECT_NE(err.message.find("1\\x01"), std::string::npos) << err.message;
}

TEST(DesktopScript, AnErrorShowsAShortPrintableWord) {
  // The first row's word is 1 << 20 = 1048576 sevens long, of which the message must show 40 and
  // then three dots. The other rows put an escape byte, which a terminal would act on, into click
  // and resize.
  const struct {
    const char* name;
    std::string line;
    std::string shownPart;
  } kCases[] = {
      {"a megabyte word", "tap " + std::string(1 << 20, '7') + " 2\n",
       std::string(40, '7') + "..."},
      {"escape in click", "click 1\x1b[2J 2\n", "1\\x1b[2J"},
      {"escape in resize", "resize \x1b]0;x 20\n", "\\x1b]0;x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptCommand> cmds;
    desktop::ScriptError err;
    ASSERT_FALSE(desktop::parseScript(c.line, 540, 960, &cmds, &err));
    // On failure just the first 200 characters are printed, so that a message holding the whole
    // word does not flood the log.
    EXPECT_NE(err.message.find(c.shownPart), std::string::npos) << err.message.substr(0, 200);
    EXPECT_EQ(err.message.find('\x1b'), std::string::npos);
    EXPECT_LT(err.message.size(), 200u);
  }
}

TEST(DesktopScript, AScriptIsReadWithinBoundsAndNeverFromADevice) {
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  // A device such as /dev/zero gives bytes without end and is refused by its kind. The pipe below
  // is let through to the reading and is refused by its size.
  EXPECT_FALSE(desktop::loadScript("/dev/zero", 540, 960, &cmds, &err));
  EXPECT_NE(err.message.find("not a regular file"), std::string::npos) << err.message;
  // A pipe that gives more is cut at the bound.
  FILE* endless = ::popen("exec head -c 70000000 /dev/zero", "r");
  ASSERT_NE(endless, nullptr);
  // loadScript takes a path, and /dev/fd/N names the open pipe as one. The 70000000 bytes that
  // head offers exceed 64 MiB, which is 67108864.
  const std::string fd = "/dev/fd/" + std::to_string(::fileno(endless));
  EXPECT_FALSE(desktop::loadScript(fd, 540, 960, &cmds, &err));
  EXPECT_NE(err.message.find("is larger than 64 MB"), std::string::npos) << err.message;
  ::pclose(endless);
}

TEST(DesktopScript, AFolderIsNoScript) {
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(desktop::loadScript(folder, 540, 960, &cmds, &err));
  EXPECT_EQ(err.line, 0);
  EXPECT_NE(err.message.find("folder"), std::string::npos) << err.message;
}

TEST(DesktopScript, MissingFileIsReported) {
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  EXPECT_FALSE(desktop::loadScript("/nonexistent/zendara/script.txt", 540, 960, &cmds, &err));
  EXPECT_EQ(err.line, 0);
  EXPECT_NE(err.message.find("/nonexistent/zendara/script.txt"), std::string::npos);
}

// Calls parseOptions with arguments laid out as main gets them: the program's name goes in front,
// because argv[0] is not an option. args is taken by value, so the insertion touches just this
// copy. The outcome goes to ok and error, and the options are returned even when ok is false.
desktop::Options parse(std::vector<const char*> args, bool* ok, std::string* error) {
  args.insert(args.begin(), "zendara");
  desktop::Options o;
  *ok = desktop::parseOptions(static_cast<int>(args.size()), args.data(), &o, error);
  return o;
}

// --help names every script command the reader takes, and where to read more.
TEST(DesktopOptions, HelpListsTheScriptCommands) {
  const std::string help = desktop::usageText();
  // The texts are looked for as plain substrings. The last three are not commands, which is why
  // the script below has no line for them; a new command needs an entry in both places.
  for (const char* command :
       {"wait S", "tap X Y", "down X Y", "move X Y", "up X Y", "key back", "background",
        "foreground", "glreset", "shot FILE.png", "click X Y", "resize W H", "dump FILE", "dump -",
        "expect TEXT", "quit", "--script -", "LOWER left", "Scripted mode"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(help.find(command), std::string::npos);
  }
  // And each of those the reader takes.
  std::vector<ScriptCommand> cmds;
  desktop::ScriptError err;
  EXPECT_TRUE(
      desktop::parseScript("wait 1\ntap 1 2\ndown 1 2\nmove 1 2\nup 1 2\nkey back\n"
                           "background\nforeground\nglreset\nshot a.png\nclick 1 2\n"
                           "resize 100 100\ndump -\nexpect x\nquit\n",
                           540, 960, &cmds, &err))
      << err.line << ": " << err.message;
}

TEST(DesktopOptions, ReadsEveryOption) {
  bool ok = false;
  std::string error;
  // Values come in both forms: --size 768x1024 as two arguments, --lang=ja as one.
  const desktop::Options o =
      parse({"--size", "768x1024", "--lang=ja", "--data-dir", "/tmp/d", "--assets", "/tmp/a",
             "--mute", "--headless", "--script", "tour.txt", "--fullscreen", "--seed", "20261223"},
            &ok, &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(o.width, 768);
  EXPECT_EQ(o.height, 1024);
  EXPECT_EQ(o.language, "ja");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assetsDir, "/tmp/a");
  EXPECT_TRUE(o.mute);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "tour.txt");
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.seed, 20261223);

  const desktop::Options d = parse({}, &ok, &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(d.width, 540);
  EXPECT_EQ(d.height, 960);
  EXPECT_TRUE(d.language.empty());
  EXPECT_FALSE(d.headless);
  EXPECT_FALSE(d.fullscreen);
  // 0 stands for no seed given. The next test has --seed 0 refused, so the two cannot be mixed up.
  EXPECT_EQ(d.seed, 0);
}

TEST(DesktopOptions, RefusesWhatItCannotUse) {
  // Besides bad values, the rows hold options whose value is missing (--lang alone), flags that
  // are given one (--mute=1), an empty value (--data-dir=) and an unknown option. 99999999999 does
  // not fit in 32 bits.
  const std::vector<std::vector<const char*>> cases = {
      {"--size", "540"},    {"--size", "540x"}, {"--size", "0x960"},
      {"--size", "-5x960"}, {"--size", "5x5"},  {"--size", "540x960x2"},
      {"--lang", "fr"},     {"--lang"},         {"--script"},
      {"--mute=1"},         {"--fullscreen=1"}, {"--data-dir="},
      {"--help=x"},         {"--version=2"},    {"--windowed"},
      {"--seed", "0"},      {"--seed", "x1"},   {"--seed", "99999999999"},
  };
  for (const auto& args : cases) {
    // Some rows have a single argument, so args[1] is read only after the size is checked.
    SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
    bool ok = true;
    std::string error;
    parse(args, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
  }
}

TEST(DesktopOptions, LanguageFollowsTheLocale) {
  // The first of the three that is neither null nor empty decides, in the order all, messages,
  // lang. So "C" before "ja_JP.UTF-8" gives en, while two empty strings let "ja_JP" through and
  // give ja. With nothing set the answer is en.
  const struct {
    const char *all, *messages, *lang, *want;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", "ja"}, {nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en"},       {"", "", "ja_JP", "ja"},
      {"C", nullptr, "ja_JP.UTF-8", "en"},     {nullptr, "ja_JP.UTF-8", "de_DE", "ja"},
      {"ja", "en_US", "en_US", "ja"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktop::languageFromLocale(c.all, c.messages, c.lang), c.want)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(DesktopOptions, DataFolderFollowsXdg) {
  EXPECT_EQ(desktop::defaultDataDir("/x/data", "/home/u"), "/x/data/zendara");
  EXPECT_EQ(desktop::defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/zendara");
  // A relative XDG_DATA_HOME is not valid and is ignored.
  EXPECT_EQ(desktop::defaultDataDir("rel/data", "/home/u"), "/home/u/.local/share/zendara");
  // An empty first argument counts as unset, and without a home folder there is no path to build.
  // The result is then empty, which a caller can tell from a real folder.
  EXPECT_EQ(desktop::defaultDataDir("", nullptr), "");
}

}  // namespace
