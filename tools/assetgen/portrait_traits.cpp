// One row per person, in roster order (person number 1 first). Each row
// follows the look of the person: age, hair, beard, dress, face. The
// background tint (0..11) and the dyes keep look-alikes apart on a board.
#include "layout/asset_names.h"
#include "tools/assetgen/portrait.h"

namespace assetgen::portrait {

namespace {

// clang-format off
const Traits kTraits[] = {
  // age     sex     hair        colour     beard       clothes       cloth     accent  crest skin   face       brows         eyes         mouth       bg extra     foreign
  {kYoung,  kMan,   kRonin,     kBlack,    kStubble,   kHakama,      0x34343c, 0x6f6a5e, 1, kWarm,  kLongFace, kNormalBrows, kSharp,      kFirm,       0, kSword,    false},  // 1 Sakamoto Ryoma
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x4b2d6b, 0xc8a24a, 2, kLight, kLongFace, kArched,      kNormalEyes, kNeutral,    1, kNoExtra,  false},  // 2 Tokugawa Yoshinobu
  {kMiddle, kMan,   kCropped,   kBlack,    kNone,      kKimono,      0x2f4d75, 0xd8d4c8, 0, kTan,   kBroad,    kBushy,       kWide,       kFirm,       9, kNoExtra,  false},  // 3 Saigo Takamori
  {kOld,    kMan,   kParted,    kWhite,    kWhiskers,  kNavy,        0x1b2540, 0xd8b04a, 0, kRosy,  kSquare,   kStern,       kDeep,       kFirm,       2, kNoExtra,  true},   // 4 Perry
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kShinsengumi, 0x5fb3d3, 0x2a2a30, 0, kWarm,  kSquare,   kThick,       kSharp,      kWideMouth,  6, kNoExtra,  false},  // 5 Kondo Isami
  {kMiddle, kWoman, kNunHood,   kBlack,    kNone,      kFormal,      0xa3283a, 0x6b4c8e, 0, kPale,  kOval,     kThinBrows,   kGentle,     kSmall,      4, kNoExtra,  false},  // 6 Tenshoin
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kKimono,      0x6b5a45, 0,        0, kWarm,  kThin,     kThinBrows,   kSharp,      kFirm,       8, kScroll,   false},  // 7 Yoshida Shoin
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kHaori,       0x2b2b30, 0x5d6b7a, 3, kWarm,  kOval,     kStern,       kSharp,      kFirm,       6, kNoExtra,  false},  // 8 Katsu Kaishu
  {kMiddle, kMan,   kKanmuri,   kBlack,    kNone,      kCourtRobe,   0xa27a35, 0x6b4a1a, 0, kPale,  kRound,    kThinBrows,   kNarrow,     kSmall,      7, kNoExtra,  false},  // 9 Emperor Komei
  {kYoung,  kMan,   kParted,    kBlack,    kNone,      kCoat,        0x262a33, 0xeeeae0, 0, kLight, kOval,     kNormalBrows, kSharp,      kFirm,      11, kNoExtra,  false},  // 10 Hijikata Toshizo
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kKamishimo,   0x4a5868, 0x2e2a2a, 4, kLight, kBroad,    kNormalBrows, kNarrow,     kFirm,      10, kNoExtra,  false},  // 11 Ii Naosuke
  {kMiddle, kMan,   kParted,    kBlack,    kFull,      kSuit,        0x1e1e22, 0x3a3a40, 0, kLight, kLongFace, kStern,       kSharp,      kFirm,       1, kNoExtra,  false},  // 12 Okubo Toshimichi
  {kYoung,  kWoman, kCourtLong, kBlack,    kNone,      kCourtRobe,   0x9c2f5a, 0xe9c9a0, 0, kPale,  kRound,    kThinBrows,   kGentle,     kSmall,      2, kNoExtra,  false},  // 13 Kazunomiya
  {kYoung,  kMan,   kCropped,   kBlack,    kNone,      kKimono,      0x3b3540, 0,        5, kWarm,  kLongFace, kThick,       kSharp,      kFirm,       1, kNoExtra,  false},  // 14 Takasugi Shinsaku
  {kMiddle, kMan,   kParted,    kBrown,    kWhiskers,  kCoat,        0x2f4a3a, 0xf0ece2, 0, kRosy,  kLongFace, kNormalBrows, kNormalEyes, kNeutral,    8, kNoExtra,  true},   // 15 Siebold
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kSuit,        0x23232a, 0x7a6a58, 0, kLight, kOval,     kNormalBrows, kGentle,     kNeutral,    7, kNoExtra,  false},  // 16 Kido Takayoshi
  {kYoung,  kMan,   kSohatsu,   kBlack,    kNone,      kShinsengumi, 0x6cbcd9, 0xe8e4da, 0, kPale,  kThin,     kThinBrows,   kWide,       kSmile,      1, kNoExtra,  false},  // 17 Okita Soji
  {kOld,    kMan,   kEboshi,    kDarkGrey, kNone,      kCourtRobe,   0x2a2a30, 0x6a6a78, 0, kLight, kLongFace, kThinBrows,   kNarrow,     kFirm,       9, kNoExtra,  false},  // 18 Iwakura Tomomi
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kHaori,       0x4a3b30, 0x7d7366, 5, kWarm,  kBroad,    kNormalBrows, kNarrow,     kFirm,       7, kNoExtra,  false},  // 19 Fukuzawa Yukichi
  {kOld,    kMan,   kSakayaki,  kDarkGrey, kNone,      kFormal,      0x2f5245, 0xb8a060, 6, kLight, kLongFace, kNormalBrows, kGentle,     kNeutral,    3, kNoExtra,  false},  // 20 Shimazu Nariakira
  {kYoung,  kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x5a6b80, 0,        0, kTan,   kRound,    kThick,       kNormalEyes, kSmile,     10, kNoExtra,  false},  // 21 Nakaoka Shintaro
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x263e6b, 0xd8d0b8, 2, kPale,  kThin,     kThinBrows,   kGentle,     kSmall,     11, kNoExtra,  false},  // 22 Matsudaira Katamori
  {kOld,    kMan,   kShaved,    kBlack,    kNone,      kKimono,      0x8a7a62, 0,        0, kWarm,  kRound,    kNormalBrows, kNarrow,     kSmile,      6, kScroll,   false},  // 23 Utagawa Hiroshige
  {kMiddle, kMan,   kParted,    kDarkGrey, kFull,      kSuit,        0x2a2622, 0x5a3a3a, 0, kWarm,  kRound,    kNormalBrows, kNormalEyes, kNeutral,    4, kNoExtra,  false},  // 24 Ito Hirobumi
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kKamishimo,   0x6b4a32, 0x2a2a2a, 1, kLight, kLongFace, kStern,       kNormalEyes, kFirm,       0, kNoExtra,  false},  // 25 Oguri Tadamasa
  {kYoung,  kWoman, kTiedLow,   kBlack,    kNone,      kKimono,      0x8e7cb4, 0x5e4a86, 0, kLight, kOval,     kThinBrows,   kNormalEyes, kSmall,      9, kNoExtra,  false},  // 26 Narasaki Ryo
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kKimono,      0x24344f, 0,        0, kWarm,  kLongFace, kStern,       kSharp,      kFirm,       2, kNoExtra,  false},  // 27 Takechi Hanpeita
  {kOld,    kMan,   kParted,    kGrey,     kChinBeard, kSuit,        0x1a1a1e, 0x2a2a2e, 0, kRosy,  kLongFace, kNormalBrows, kDeep,       kFirm,       5, kNoExtra,  true},   // 28 Harris
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x5b7fa8, 0xeee6d0, 2, kPale,  kRound,    kThinBrows,   kWide,       kSmall,      8, kNoExtra,  false},  // 29 Tokugawa Iemochi
  {kYoung,  kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x2e5a5a, 0,        0, kWarm,  kOval,     kThick,       kWide,       kNeutral,    3, kNoExtra,  false},  // 30 Kusaka Genzui
  {kOld,    kMan,   kSohatsu,   kDarkGrey, kFull,      kHaori,       0x4a3a2e, 0x6b6458, 3, kWarm,  kLongFace, kBushy,       kDeep,       kFirm,      11, kNoExtra,  false},  // 31 Sakuma Shozan
  {kMiddle, kMan,   kParted,    kBlack,    kHandlebar, kNavy,        0x1c2436, 0xd8b04a, 0, kLight, kOval,     kNormalBrows, kNormalEyes, kNeutral,    6, kNoExtra,  false},  // 32 Enomoto Takeaki
  {kMiddle, kMan,   kEboshi,    kBlack,    kNone,      kCourtRobe,   0x5e3a78, 0xc9a0d8, 0, kPale,  kOval,     kThinBrows,   kGentle,     kSmall,      1, kNoExtra,  false},  // 33 Sanjo Sanetomi
  {kMiddle, kMan,   kParted,    kBlack,    kMoustache, kSuit,        0x2a2420, 0x7a4b2a, 0, kTan,   kSquare,   kThick,       kNarrow,     kFirm,       2, kNoExtra,  false},  // 34 Iwasaki Yataro
  {kYoung,  kMan,   kSohatsu,   kBlack,    kNone,      kShinsengumi, 0x56a9cc, 0x303038, 0, kLight, kLongFace, kStern,       kSharp,      kFirm,       7, kNoExtra,  false},  // 35 Saito Hajime
  {kOld,    kMan,   kShaved,    kBlack,    kNone,      kKimono,      0x4c4258, 0,        0, kLight, kRound,    kNormalBrows, kGentle,     kSmile,      4, kNoExtra,  false},  // 36 Ogata Koan
  {kOld,    kMan,   kSakayaki,  kDarkGrey, kNone,      kFormal,      0x6d2a2c, 0xd8c8a0, 6, kWarm,  kSquare,   kStern,       kNarrow,     kFirm,       9, kNoExtra,  false},  // 37 Shimazu Hisamitsu
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kKimono,      0x4a5058, 0,        0, kWarm,  kLongFace, kThick,       kNarrow,     kNeutral,    5, kNoExtra,  false},  // 38 Omura Masujiro
  {kYoung,  kWoman, kWesternUp, kBlack,    kNone,      kDress,       0x2f4a3a, 0xf2eee4, 0, kLight, kRound,    kNormalBrows, kNormalEyes, kSmall,      6, kNoExtra,  false},  // 39 Niijima Yae
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kFormal,      0x4d4a2a, 0xe0d8c0, 2, kLight, kLongFace, kStern,       kSharp,      kFirm,       2, kNoExtra,  false},  // 40 Tokugawa Nariaki
  {kYoung,  kMan,   kParted,    kAuburn,   kMoustache, kSuit,        0x55585e, 0x9a8a6a, 0, kRosy,  kOval,     kNormalBrows, kNormalEyes, kNeutral,    0, kNoExtra,  true},   // 41 Glover
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x8a5a2a, 0xe8dcc0, 4, kRosy,  kRound,    kNormalBrows, kNarrow,     kSmile,      8, kSakeCup,    false},  // 42 Yamauchi Yodo
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kKamishimo,   0x5c6f5a, 0x3a3030, 5, kLight, kRound,    kNormalBrows, kGentle,     kSmile,      1, kNoExtra,  false},  // 43 Abe Masahiro
  {kOld,    kMan,   kCropped,   kGrey,     kFull,      kKimono,      0x2e2c2a, 0,        0, kWarm,  kSquare,   kThick,       kNormalEyes, kFirm,       1, kNoExtra,  false},  // 44 Nagakura Shinpachi
  {kMiddle, kMan,   kParted,    kBlack,    kFull,      kSuit,        0x2a2a2e, 0x6a5a48, 0, kWarm,  kBroad,    kThick,       kNormalEyes, kNeutral,    7, kNoExtra,  false},  // 45 Goto Shojiro
  {kMiddle, kMan,   kShaved,    kBlack,    kNone,      kKimono,      0xb25a2a, 0x2a2020, 0, kTan,   kSquare,   kBushy,       kWide,       kWideMouth,  0, kNoExtra,  false},  // 46 Kawanabe Kyosai
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x4f78a8, 0xe0d8c8, 6, kLight, kOval,     kNormalBrows, kGentle,     kNeutral,   10, kNoExtra,  false},  // 47 Komatsu Tatewaki
  {kYoung,  kMan,   kKanmuri,   kBlack,    kNone,      kCourtRobe,   0xd8c89a, 0x9a7a3a, 0, kLight, kOval,     kNormalBrows, kNormalEyes, kNeutral,   11, kNoExtra,  false},  // 48 Emperor Meiji
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kHaori,       0x2f4035, 0x6b6a58, 1, kWarm,  kLongFace, kNormalBrows, kGentle,     kNeutral,    4, kNoExtra,  false},  // 49 Yokoi Shonan
  {kMiddle, kMan,   kParted,    kBlack,    kLong,      kSuit,        0x24242a, 0x4a4a52, 0, kLight, kLongFace, kNormalBrows, kNormalEyes, kNeutral,    8, kNoExtra,  false},  // 50 Itagaki Taisuke
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kCoat,        0x5a4030, 0x3a5a8a, 0, kTan,   kRound,    kNormalBrows, kNormalEyes, kSmile,      9, kNoExtra,  false},  // 51 Nakahama Manjiro
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x2b3f66, 0xc8b888, 3, kPale,  kThin,     kArched,      kNormalEyes, kNeutral,    6, kNoExtra,  false},  // 52 Matsudaira Shungaku
  {kMiddle, kMan,   kSohatsu,   kBlack,    kFull,      kHakama,      0x2a2a2a, 0x5a5448, 0, kWarm,  kLongFace, kThick,       kSharp,      kFirm,       3, kNoExtra,  false},  // 53 Yamaoka Tesshu
  {kMiddle, kWoman, kMarumage,  kBlack,    kNone,      kKimono,      0x2e5a5a, 0xc8a040, 0, kLight, kOval,     kThinBrows,   kNormalEyes, kSmile,     10, kNoExtra,  false},  // 54 Oura Kei
  {kMiddle, kMan,   kParted,    kBrown,    kWhiskers,  kSuit,        0x26262c, 0x8a7a60, 0, kRosy,  kSquare,   kStern,       kNormalEyes, kFirm,       5, kNoExtra,  true},   // 55 Parkes
  {kMiddle, kMan,   kParted,    kBlack,    kMoustache, kSuit,        0x30302e, 0x5a6a5a, 0, kWarm,  kRound,    kNormalBrows, kNarrow,     kNeutral,    8, kNoExtra,  false},  // 56 Inoue Kaoru
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kHakama,      0x3f3f46, 0x6a5a48, 0, kWarm,  kSquare,   kStern,       kSharp,      kFirm,      10, kNoExtra,  false},  // 57 Kawai Tsugunosuke
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kKimono,      0x7d93a8, 0,        0, kPale,  kOval,     kThinBrows,   kGentle,     kNeutral,    4, kNoExtra,  false},  // 58 Hashimoto Sanai
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kSuit,        0x1e1e24, 0x8a8a8a, 0, kWarm,  kSquare,   kThick,       kNarrow,     kFirm,       0, kNoExtra,  false},  // 59 Okuma Shigenobu
  {kMiddle, kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x5b6652, 0,        0, kLight, kLongFace, kNormalBrows, kDeep,       kNeutral,    4, kNoExtra,  false},  // 60 Takano Choei
  {kYoung,  kMan,   kRonin,     kBlack,    kNone,      kKimono,      0x5a2a2a, 0,        0, kWarm,  kOval,     kStern,       kSharp,      kFirm,       4, kNoExtra,  false},  // 61 Kiyokawa Hachiro
  {kYoung,  kMan,   kParted,    kBlack,    kNone,      kSuit,        0x2a2c34, 0x6a4a5a, 0, kLight, kRound,    kNormalBrows, kGentle,     kSmile,      6, kNoExtra,  false},  // 62 Shibusawa Eiichi
  {kMiddle, kWoman, kTiedLow,   kBrown,    kNone,      kKimono,      0x5a2f4a, 0,        0, kPale,  kOval,     kNormalBrows, kNormalEyes, kSmall,     11, kNoExtra,  true},   // 63 Kusumoto Ine
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x4f6072, 0xe8e0c8, 5, kLight, kOval,     kNormalBrows, kNormalEyes, kNeutral,    9, kNoExtra,  false},  // 64 Nabeshima Naomasa
  {kMiddle, kMan,   kCropped,   kBlack,    kMoustache, kArmy,        0x23262c, 0xd8b04a, 0, kLight, kThin,     kStern,       kNarrow,     kFirm,      10, kNoExtra,  false},  // 65 Yamagata Aritomo
  {kOld,    kMan,   kBaldTop,   kGrey,     kFull,      kSuit,        0x1e1e22, 0x6a2a2a, 0, kRosy,  kRound,    kNormalBrows, kNormalEyes, kNeutral,    6, kNoExtra,  true},   // 66 Roches
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kSuit,        0x22242a, 0x5a5a6a, 0, kLight, kThin,     kStern,       kSharp,      kFirm,       1, kNoExtra,  false},  // 67 Eto Shinpei
  {kMiddle, kMan,   kParted,    kBlack,    kMoustache, kArmy,        0x1e2a3e, 0xb8342a, 0, kWarm,  kRound,    kNormalBrows, kNormalEyes, kNeutral,    5, kGlasses,  false},  // 68 Otori Keisuke
  {kOld,    kWoman, kNunHood,   kBlack,    kNone,      kNunRobe,     0x2a2a2e, 0xf1ede4, 0, kLight, kOval,     kThinBrows,   kGentle,     kSmall,      8, kNoExtra,  false},  // 69 Nomura Motoni
  {kMiddle, kMan,   kParted,    kBlack,    kMoustache, kSuit,        0x2c2a2a, 0x4a5a7a, 0, kLight, kLongFace, kNormalBrows, kNormalEyes, kNeutral,    4, kNoExtra,  false},  // 70 Godai Tomoatsu
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kKamishimo,   0x6a6a45, 0x3a3530, 3, kWarm,  kRound,    kNormalBrows, kNarrow,     kNeutral,    2, kNoExtra,  false},  // 71 Kawaji Toshiakira
  {kMiddle, kMan,   kCropped,   kBlack,    kFull,      kArmy,        0x262622, 0xd8b04a, 0, kTan,   kBroad,    kThick,       kNormalEyes, kFirm,       7, kNoExtra,  false},  // 72 Kuroda Kiyotaka
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x5c4130, 0xd0c0a0, 4, kWarm,  kSquare,   kStern,       kNormalEyes, kFirm,      11, kNoExtra,  false},  // 73 Yoshida Toyo
  {kYoung,  kMan,   kSakayaki,  kBlack,    kNone,      kShinsengumi, 0x4f9fc4, 0x3a2a2a, 0, kTan,   kSquare,   kThick,       kWide,       kSmile,      9, kNoExtra,  false},  // 74 Harada Sanosuke
  {kOld,    kMan,   kParted,    kGrey,     kLong,      kNavy,        0x1a2238, 0xd8b04a, 0, kRosy,  kBroad,    kBushy,       kDeep,       kNeutral,    3, kNoExtra,  true},   // 75 Putyatin
  {kOld,    kMan,   kSakayaki,  kDarkGrey, kNone,      kJinbaori,    0x8c2a2a, 0x3a5a9a, 0, kWarm,  kLongFace, kNormalBrows, kNormalEyes, kFirm,       6, kNoExtra,  false},  // 76 Egawa Hidetatsu
  {kYoung,  kMan,   kParted,    kBlack,    kFull,      kNavy,        0x1e2840, 0xd8b04a, 0, kTan,   kRound,    kThick,       kWide,       kNeutral,    0, kNoExtra,  false},  // 77 Saigo Tsugumichi
  {kYoung,  kMan,   kCropped,   kBlack,    kNone,      kKimono,      0x2a3a6a, 0xe8e0d0, 0, kLight, kThin,     kNormalBrows, kSharp,      kNeutral,    2, kNoExtra,  false},  // 78 Tsukioka Yoshitoshi
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x2f5a6b, 0xe0d0b0, 5, kLight, kLongFace, kNormalBrows, kNormalEyes, kNeutral,   10, kNoExtra,  false},  // 79 Date Munenari
  {kYoung,  kMan,   kParted,    kBlack,    kMoustache, kSuit,        0x262830, 0x8a7050, 0, kLight, kOval,     kNormalBrows, kGentle,     kNeutral,    9, kNoExtra,  false},  // 80 Niijima Jo
  {kYoung,  kMan,   kCropped,   kBlack,    kNone,      kArmy,        0x2a2a24, 0xb8342a, 0, kTan,   kSquare,   kThick,       kSharp,      kFirm,       8, kNoExtra,  false},  // 81 Kirino Toshiaki
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kKamishimo,   0x2f3f5f, 0x6a5a4a, 2, kLight, kLongFace, kNormalBrows, kNormalEyes, kFirm,       4, kNoExtra,  false},  // 82 Hotta Masayoshi
  {kYoung,  kWoman, kTiedHigh,  kBlack,    kNone,      kHakama,      0xf0ece2, 0x2a3a6a, 0, kLight, kOval,     kNormalBrows, kSharp,      kSmall,      1, kNoExtra,  false},  // 83 Chiba Sana
  {kMiddle, kMan,   kShaved,    kBlack,    kNone,      kHaori,       0x4a3626, 0x6a6a5a, 1, kWarm,  kSquare,   kThick,       kNormalEyes, kNeutral,    5, kNoExtra,  false},  // 84 Matsumoto Ryojun
  {kMiddle, kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x3a4a40, 0,        0, kLight, kThin,     kStern,       kNarrow,     kFirm,       7, kNoExtra,  false},  // 85 Maebara Issei
  {kYoung,  kMan,   kCropped,   kBlack,    kHandlebar, kArmy,        0x1e2230, 0xd8b04a, 0, kTan,   kRound,    kNormalBrows, kNormalEyes, kNeutral,   11, kNoExtra,  false},  // 86 Oyama Iwao
  {kMiddle, kMan,   kParted,    kBrown,    kFull,      kSuit,        0x1e1e22, 0x2e2e34, 0, kRosy,  kLongFace, kNormalBrows, kGentle,     kNeutral,    2, kNoExtra,  true},   // 87 Verbeck
  {kOld,    kMan,   kSakayaki,  kDarkGrey, kNone,      kHaori,       0x22304a, 0x5a4a3a, 6, kTan,   kBroad,    kBushy,       kNormalEyes, kFirm,       0, kNoExtra,  false},  // 88 Fujita Toko
  {kYoung,  kMan,   kParted,    kBlack,    kNone,      kSuit,        0x2e2a30, 0x4a6a6a, 0, kLight, kThin,     kNormalBrows, kSharp,      kNeutral,    3, kNoExtra,  false},  // 89 Mutsu Munemitsu
  {kYoung,  kMan,   kRonin,     kBlack,    kStubble,   kKimono,      0x2a2622, 0,        0, kTan,   kSquare,   kStern,       kSharp,      kFirm,      10, kSword,    false},  // 90 Okada Izo
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kFormal,      0x5a2a4a, 0xd8c8b0, 1, kLight, kRound,    kNormalBrows, kGentle,     kNeutral,    5, kNoExtra,  false},  // 91 Mori Takachika
  {kYoung,  kWoman, kWesternUp, kBlack,    kNone,      kDress,       0x8c2a3a, 0xf4f0e8, 0, kLight, kRound,    kThinBrows,   kWide,       kSmile,      0, kBlush,    false},  // 92 Tsuda Umeko
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kKimono,      0xc0452a, 0x1e1a18, 0, kWarm,  kLongFace, kNormalBrows, kNormalEyes, kSmile,      1, kNoExtra,  false},  // 93 Utagawa Kuniyoshi
  {kYoung,  kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x4a5a2a, 0,        0, kWarm,  kOval,     kThick,       kNormalEyes, kFirm,       8, kNoExtra,  false},  // 94 Yoshimura Toratara
  {kYoung,  kMan,   kParted,    kBrown,    kFull,      kSuit,        0x2a2622, 0x6a5a40, 0, kRosy,  kLongFace, kNormalBrows, kNormalEyes, kNeutral,    6, kNoExtra,  true},   // 95 Satow
  {kMiddle, kMan,   kSohatsu,   kBlack,    kNone,      kHaori,       0x1e2a44, 0x8a8478, 4, kPale,  kOval,     kArched,      kGentle,     kNeutral,    4, kNoExtra,  false},  // 96 Ito Kashitaro
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kKamishimo,   0x7a6a55, 0x2a2a30, 4, kLight, kLongFace, kThinBrows,   kNarrow,     kFirm,      11, kNoExtra,  false},  // 97 Mizuno Tadakuni
  {kOld,    kMan,   kCropped,   kWhite,    kNone,      kKimono,      0x6b5030, 0,        0, kWarm,  kRound,    kNormalBrows, kGentle,     kSmile,      2, kGlasses,  false},  // 98 Tanaka Hisashige
  {kMiddle, kWoman, kMarumage,  kBlack,    kNone,      kKimono,      0x2a3f6a, 0xe0d8c8, 0, kWarm,  kSquare,   kThick,       kNormalEyes, kSmall,      5, kNoExtra,  false},  // 99 Sakamoto Otome
  {kMiddle, kMan,   kParted,    kBlack,    kNone,      kSuit,        0x2a2a30, 0x6a6a72, 0, kLight, kLongFace, kThinBrows,   kNarrow,     kNeutral,   10, kNoExtra,  false},  // 100 Nishi Amane
  {kOld,    kMan,   kParted,    kWhite,    kFull,      kSuit,        0x1a1a1e, 0x3a3a40, 0, kRosy,  kLongFace, kNormalBrows, kNormalEyes, kNeutral,    3, kNoExtra,  true},   // 101 Hepburn
  {kYoung,  kMan,   kCropped,   kBlack,    kFull,      kNavy,        0x1a2236, 0xd8b04a, 0, kWarm,  kOval,     kNormalBrows, kNormalEyes, kFirm,       7, kNoExtra,  false},  // 102 Togo Heihachiro
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kFormal,      0x8a98a8, 0x2e3a4a, 2, kPale,  kLongFace, kThinBrows,   kNarrow,     kSmall,      1, kNoExtra,  false},  // 103 Tokugawa Iesada
  {kYoung,  kWoman, kTiedHigh,  kBlack,    kNone,      kHakama,      0x2a2a34, 0x4a3a5a, 0, kLight, kOval,     kStern,       kSharp,      kSmall,      4, kHeadband, false},  // 104 Nakano Takeko
  {kOld,    kMan,   kSakayaki,  kGrey,     kNone,      kJinbaori,    0x1e1e24, 0xc8343c, 6, kWarm,  kSquare,   kThick,       kNormalEyes, kFirm,       8, kNoExtra,  false},  // 105 Takashima Shuhan
  {kMiddle, kMan,   kParted,    kBlack,    kFull,      kSuit,        0x26262a, 0x7a5a3a, 0, kWarm,  kRound,    kNormalBrows, kGentle,     kNeutral,    0, kNoExtra,  false},  // 106 Maejima Hisoka
  {kYoung,  kMan,   kParted,    kBrown,    kHandlebar, kFrench,      0x1f2c5a, 0xc0302a, 0, kRosy,  kOval,     kNormalBrows, kNormalEyes, kNeutral,    5, kNoExtra,  true},   // 107 Brunet
  {kOld,    kMan,   kParted,    kGrey,     kFull,      kHaori,       0x3a3330, 0x5a5a60, 5, kWarm,  kSquare,   kNormalBrows, kClosed,     kNeutral,   10, kNoExtra,  false},  // 108 Yamamoto Kakuma
  {kMiddle, kMan,   kSohatsu,   kBlack,    kNone,      kKimono,      0x7a6a58, 0,        0, kLight, kThin,     kThinBrows,   kDeep,       kNeutral,    3, kNoExtra,  false},  // 109 Umeda Unpin
  {kOld,    kMan,   kParted,    kWhite,    kLong,      kSuit,        0x24242a, 0x5a4a3a, 0, kWarm,  kRound,    kNormalBrows, kGentle,     kNeutral,    8, kNoExtra,  false},  // 110 Sano Tsunetami
  {kMiddle, kMan,   kSakayaki,  kBlack,    kNone,      kCoat,        0x1e2a48, 0xf0ece2, 0, kWarm,  kSquare,   kThick,       kNormalEyes, kFirm,       9, kNoExtra,  false},  // 111 Nakajima Saburosuke
};
// clang-format on

static_assert(sizeof kTraits / sizeof kTraits[0] == assets::kPortraitCount,
              "one trait row per person of the roster");

}  // namespace

const Traits& traitsOf(int personNumber) {
  return kTraits[personNumber - 1];
}

}  // namespace assetgen::portrait
