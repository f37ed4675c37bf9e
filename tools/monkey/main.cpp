// zendara_monkey: random event storms over the real game, and the kill test.
//
//   zendara_monkey [--events N] [--seed S] [--progress N] [--all-screens]
//   zendara_monkey --kills N [--seed S] [--folder DIR]
//
// Without --seed a seed is drawn and printed. A failing storm prints its seed,
// the event after which a check failed and a shortened script that fails the
// same way. --all-screens also asks that every screen be reached, a game won
// and lost and a reset confirmed: by that storm, or with the storms from the
// next seeds that run until everything is reached (at most 8). Exit status 0
// when every check held, 1 when one did not, 2 for a wrong command line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "tools/monkey/monkey.h"

namespace {

bool readCount(const char* text, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0) return false;
  *out = v;
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: zendara_monkey [--events N] [--seed S] [--progress N] [--all-screens]\n"
               "       zendara_monkey --kills N [--seed S] [--folder DIR]\n");
  return 2;
}

int runKills(uint64_t seed, long kills, std::string folder) {
  bool made = false;
  if (folder.empty()) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zendara-kills-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) {
      std::fprintf(stderr, "zendara_monkey: no temporary folder\n");
      return 1;
    }
    folder = tmpl;
    made = true;
  }
  const auto start = std::chrono::steady_clock::now();
  const monkey::KillResult r = monkey::killTest(seed, static_cast<int>(kills), folder);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kills %d, saves done %ld, broken files %d, lost unlocks %d, %.1f s (seed %llu)\n",
              r.kills, r.savesDone, r.brokenFiles, r.lostUnlocks, secs,
              static_cast<unsigned long long>(seed));
  if (!r.ok) std::printf("FAILED: %s\n", r.message.c_str());
  std::error_code ec;
  if (made) std::filesystem::remove_all(folder, ec);
  return r.ok ? 0 : 1;
}

constexpr int kMaxStorms = 8;

// What a storm or several have not reached yet, as " [name]" items.
std::string missingScreens(const std::set<std::string>& seen, int resets) {
  static const char* const kNeeded[] = {
      "title", "normal game", "expert game", "game won", "game lost", "encyclopedia", "settings",
      "help",  "ranking",     "dialog",      "review",   "practice",  "practice done"};
  std::string missing;
  for (const char* need : kNeeded) {
    if (!seen.count(need)) missing += std::string(" [") + need + "]";
  }
  if (resets == 0) missing += " [a confirmed reset]";
  return missing;
}

// Runs one storm from o.seed and prints what it did; false when a check failed.
bool runStorm(const monkey::Options& o, monkey::Result* out) {
  std::printf("monkey: seed %llu, %ld events\n", static_cast<unsigned long long>(o.seed), o.events);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  std::vector<monkey::Event> events;
  monkey::Result r = monkey::run(o, &events);
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("monkey: %ld events in %.1f s; games won %d, lost %d; resets %d; seen:", r.events,
              secs, r.gamesWon, r.gamesLost, r.resets);
  for (const std::string& s : r.visited) std::printf(" [%s]", s.c_str());
  std::printf("\n");
  if (!r.ok) {
    std::printf("monkey: FAILED after event %ld (seed %llu): %s\n", r.failedAt,
                static_cast<unsigned long long>(o.seed), r.message.c_str());
    events.resize(static_cast<std::size_t>(r.failedAt + 1));
    const std::vector<monkey::Event> fewer = monkey::shrink(o, events, 200);
    std::printf("monkey: a script of %zu events that fails the same way:\n%s", fewer.size(),
                monkey::asScript(fewer).c_str());
    std::fflush(stdout);
    return false;
  }
  std::fflush(stdout);
  if (out) *out = r;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  monkey::Options o;
  bool seeded = false, allScreens = false;
  long kills = -1;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long v = 0;
    if (a == "--all-screens") {
      allScreens = true;
    } else if (i + 1 < argc && (a == "--events" || a == "--progress" || a == "--kills" ||
                                a == "--seed" || a == "--trace-from")) {
      if (!readCount(argv[++i], &v)) return usage();
      if (a == "--events") o.events = v;
      if (a == "--progress") o.progressEvery = v;
      if (a == "--kills") kills = v;
      if (a == "--trace-from") o.traceFrom = v;
      if (a == "--seed") {
        o.seed = static_cast<uint64_t>(v);
        seeded = true;
      }
    } else if (a == "--folder" && i + 1 < argc) {
      folder = argv[++i];
    } else {
      return usage();
    }
  }
  if (!seeded) {
    if (const char* env = std::getenv("ZENDARA_MONKEY_SEED")) {
      long v = 0;
      if (readCount(env, &v)) {
        o.seed = static_cast<uint64_t>(v);
        seeded = true;
      }
    }
  }
  if (!seeded) o.seed = std::random_device()() & 0x7fffffff;
  if (kills >= 0) return runKills(o.seed, kills, folder);

  if (!allScreens) return runStorm(o, nullptr) ? 0 : 1;

  // One storm reaches every screen most of the time, not always: the few games
  // played to be lost are sometimes won after all. So further storms, each from
  // the next seed and each held to every check, run until the storms together
  // have reached everything. A storm misses a screen about one time in ten, so
  // all of them missing is far rarer than a fault.
  const uint64_t firstSeed = o.seed;
  std::set<std::string> seen;
  int resets = 0;
  std::string missing;
  for (int storm = 0; storm < kMaxStorms; ++storm) {
    monkey::Result r;
    if (!runStorm(o, &r)) return 1;
    seen.insert(r.visited.begin(), r.visited.end());
    resets += r.resets;
    missing = missingScreens(seen, resets);
    if (missing.empty()) return 0;
    std::printf("monkey: not reached yet:%s; one more storm\n", missing.c_str());
    o.seed = (o.seed + 1) & 0x7fffffff;
  }
  std::printf("monkey: %d storms never reached:%s (first seed %llu)\n", kMaxStorms, missing.c_str(),
              static_cast<unsigned long long>(firstSeed));
  return 1;
}
