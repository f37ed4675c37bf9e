// Portraits: one bust per person, drawn with paths from a row of traits.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace assetgen::portrait {

enum Age : std::uint8_t { kYoung, kMiddle, kOld };
enum Sex : std::uint8_t { kMan, kWoman };

enum Hair : std::uint8_t {
  kSakayaki,   // topknot on a shaved pate
  kSohatsu,    // topknot, pate unshaved
  kRonin,      // loose, unkempt topknot
  kCropped,    // short cut after the topknot was dropped
  kParted,     // Western cut with a side parting
  kShaved,     // shaved head (doctors, painters, monks)
  kBaldTop,    // bald crown, hair at the sides
  kKanmuri,    // court cap of the emperor
  kEboshi,     // tall court cap of a noble
  kNunHood,    // nun's hood
  kShimada,    // young woman's high bun with pins
  kMarumage,   // married woman's round bun
  kCourtLong,  // court lady's long hair down the back
  kTiedHigh,   // hair tied high at the back
  kTiedLow,    // plain hair tied low
  kWesternUp,  // Western up-do
};

enum HairColour : std::uint8_t { kBlack, kDarkGrey, kGrey, kWhite, kBrown, kBlond, kAuburn };

enum Beard : std::uint8_t {
  kNone,
  kStubble,
  kMoustache,
  kHandlebar,  // broad Western moustache
  kChinBeard,  // beard on the chin only
  kFull,       // jaw and chin with moustache
  kLong,       // full beard down to the chest
  kWhiskers,   // side whiskers, chin shaved
  kWhiskersMoustache,
};

enum Clothes : std::uint8_t {
  kKimono,
  kHakama,       // kimono with hakama ties showing
  kHaori,        // jacket over kimono, crests
  kKamishimo,    // winged shoulders of the formal dress
  kFormal,       // lord's robe
  kCourtRobe,    // round-collared court robe
  kShinsengumi,  // light-blue haori with the white peaks
  kJinbaori,     // surcoat over armour
  kNunRobe,
  kNavy,    // naval uniform with epaulettes
  kArmy,    // army uniform with frogging
  kFrench,  // French officer's coat
  kSuit,    // frock coat, high collar, cravat
  kCoat,    // Western coat, soft collar
  kDress,   // Western dress with a high collar
};

enum Skin : std::uint8_t { kLight, kWarm, kTan, kPale, kRosy };
enum Face : std::uint8_t { kOval, kRound, kLongFace, kSquare, kThin, kBroad };
enum Brows : std::uint8_t { kNormalBrows, kThinBrows, kThick, kArched, kStern, kBushy };
enum Eyes : std::uint8_t { kNormalEyes, kNarrow, kWide, kSharp, kGentle, kDeep, kClosed };
enum Mouth : std::uint8_t { kNeutral, kSmile, kFirm, kWideMouth, kSmall };
enum Extra : std::uint8_t { kNoExtra, kHeadband, kSakeCup, kSword, kScroll, kGlasses, kBlush };

struct Traits {
  Age age;
  Sex sex;
  Hair hair;
  HairColour hairColour;
  Beard beard;
  Clothes clothes;
  std::uint32_t cloth;   // main dye, 0xRRGGBB
  std::uint32_t accent;  // second dye: under-kimono, waistcoat, hakama, lacing
  int crest;             // 0 none, 1..6 a crest motif on the chest
  Skin skin;
  Face face;
  Brows brows;
  Eyes eyes;
  Mouth mouth;
  int background;  // index into the background tints
  Extra extra;
  bool foreign;  // Western features: longer nose, light eyes
};

// The traits of person number n (1..111), in roster order.
const Traits& traitsOf(int personNumber);

struct Options {
  bool closedEyes = false;  // the wink edition of the title portrait
  bool background = true;   // false: transparent, figure only
  bool detail = false;      // large renderings get fabric and hair texture
  bool clip = true;         // keep to the 100 x 100 square
};

// Draws the bust into the 100 x 100 square at the origin of the current
// transformation (scale the context first for other sizes).
void draw(cairo_t* cr, const Traits& t, const Options& options);

int backgroundCount();

}  // namespace assetgen::portrait
