// The page's one finger: what of the browser's touches and mouse reaches the
// game's dispatcher, above all under faults (a cancelled touch, the page
// hidden mid-press, a second finger).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/web_input.h"

namespace {

struct Recorded {
  std::vector<std::string> events;  // "began 1", "ended 1", ...
  web::OneFinger finger{sink()};

  web::OneFinger::Sink sink() {
    auto note = [this](const char* what) {
      return [this, what](int id, const engine::Vec2& at) {
        events.push_back(std::string(what) + " " + std::to_string(id) + " " +
                         std::to_string(static_cast<int>(at.x)));
      };
    };
    return {note("began"), note("moved"), note("ended"), note("cancelled")};
  }
};

using Steps = std::vector<std::string>;

// Each case: what the browser does, then what the game must see.
struct Case {
  const char* name;
  void (*run)(web::OneFinger&);
  Steps want;
};

const Case kCases[] = {
    {"a tap",
     [](web::OneFinger& f) {
       f.fingerDown(7, {10, 0});
       f.fingerMove(7, {12, 0});
       f.fingerUp(7, {12, 0});
     },
     {"began 1 10", "moved 1 12", "ended 1 12"}},
    {"a cancelled touch is a cancel, never a lift",
     [](web::OneFinger& f) {
       f.fingerDown(7, {10, 0});
       f.fingerCancel(7, {11, 0});
       f.fingerUp(7, {11, 0});
     },
     {"began 1 10", "cancelled 1 11"}},
    {"hidden mid-press: cancelled where it was, the lift after is nobody's",
     [](web::OneFinger& f) {
       f.fingerDown(7, {10, 0});
       f.fingerMove(7, {20, 0});
       f.setBackground(true);
       f.setBackground(false);
       f.fingerMove(7, {30, 0});
       f.fingerUp(7, {30, 0});
     },
     {"began 1 10", "moved 1 20", "cancelled 1 20"}},
    {"no touch starts in the background",
     [](web::OneFinger& f) {
       f.setBackground(true);
       f.fingerDown(7, {10, 0});
       f.mouseDown({10, 0});
       f.setBackground(false);
       f.fingerUp(7, {10, 0});
       f.fingerDown(8, {40, 0});
       f.fingerUp(8, {40, 0});
     },
     {"began 1 40", "ended 1 40"}},
    {"a second finger is ignored while the first is down",
     [](web::OneFinger& f) {
       f.fingerDown(1, {10, 0});
       f.fingerDown(2, {50, 0});
       f.fingerMove(2, {55, 0});
       f.fingerUp(2, {55, 0});
       f.fingerCancel(2, {55, 0});
       f.fingerUp(1, {11, 0});
     },
     {"began 1 10", "ended 1 11"}},
    {"the second finger's lift does not end the first's touch",
     [](web::OneFinger& f) {
       f.fingerDown(1, {10, 0});
       f.fingerDown(2, {50, 0});
       f.fingerUp(2, {50, 0});
       f.fingerMove(1, {15, 0});
       f.fingerUp(1, {15, 0});
       f.fingerDown(2, {60, 0});
       f.fingerUp(2, {60, 0});
     },
     {"began 1 10", "moved 1 15", "ended 1 15", "began 2 60", "ended 2 60"}},
    {"the mouse counts only while no finger is down",
     [](web::OneFinger& f) {
       f.fingerDown(1, {10, 0});
       f.mouseDown({70, 0});
       f.mouseMove({75, 0});
       f.mouseUp({75, 0});
       f.fingerUp(1, {10, 0});
       f.mouseDown({80, 0});
       f.fingerDown(3, {90, 0});
       f.fingerUp(3, {90, 0});
       f.mouseMove({85, 0});
       f.mouseUp({85, 0});
     },
     {"began 1 10", "ended 1 10", "began 2 80", "moved 2 85", "ended 2 85"}},
};

TEST(OneFinger, ReachesTheGameAsOneTouchUnderFaults) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    c.run(r.finger);
    EXPECT_EQ(r.events, c.want);
    EXPECT_FALSE(r.finger.touching()) << "a touch is left open";
  }
}

}  // namespace
