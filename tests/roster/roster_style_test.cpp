// The house style of the descriptions (docs/roster-style.md), as far as a
// machine can read it: one gloss wording per Japanese term, one form per name
// and spelling, the shared headings, and the two languages agreeing on years
// and ages. Each failure names the person and what to change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "roster/HumanData.h"

namespace {

std::string Person(int index) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", index + 1);
  return std::string("person ") + number;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) return lines;
    from = end + 1;
  }
}

bool IsEnglishHeadingLine(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

const std::string kLenticularOpen = "【";
const std::string kLenticularClose = "】";

bool IsJapaneseHeadingLine(const std::string& line) {
  return line.size() > kLenticularOpen.size() + kLenticularClose.size() &&
         line.compare(0, kLenticularOpen.size(), kLenticularOpen) == 0 &&
         line.compare(line.size() - kLenticularClose.size(), kLenticularClose.size(),
                      kLenticularClose) == 0;
}

std::string HeadingName(const std::string& line, bool english) {
  if (english) return line.substr(1, line.size() - 2);
  return line.substr(kLenticularOpen.size(),
                     line.size() - kLenticularOpen.size() - kLenticularClose.size());
}

// One description split into what the checks read: headings in order, and
// the prose below the first line (paragraphs joined by line breaks).
struct Text {
  std::vector<std::string> headings;
  std::string prose;
};

Text Parse(const std::string& description, bool english) {
  Text t;
  const std::vector<std::string> lines = Lines(description);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const bool heading = english ? IsEnglishHeadingLine(lines[k]) : IsJapaneseHeadingLine(lines[k]);
    if (heading) {
      t.headings.push_back(HeadingName(lines[k], english));
    } else {
      if (!t.prose.empty()) t.prose += '\n';
      t.prose += lines[k];
    }
  }
  return t;
}

class RosterStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HumanData ja;
    HumanData_E en;
    ja.Init_HUMAN_exp_array();
    en.Init_HUMAN_exp_array();
    ASSERT_EQ(ja.explainCount(), std::size_t{kHumanCount});
    ASSERT_EQ(en.explainCount(), std::size_t{kHumanCount});
    for (int i = 0; i < kHumanCount; ++i) {
      ja_.push_back(Parse(ja.GET_H_EXPLAIN(i), false));
      en_.push_back(Parse(en.GET_H_EXPLAIN(i), true));
    }
  }
  std::vector<Text> ja_;
  std::vector<Text> en_;
};

// ---------------------------------------------------------------------------
// Glossed terms.

struct Gloss {
  const char* term;
  const char* wording;  // what follows the term at its first use
};

// One wording per term, the same in every text; none of the wordings holds
// another term, so removing the wordings leaves only the terms' own uses.
const Gloss kGlossary[] = {
    {"domain", " (han, a lord's realm)"},
    {"shogun", " (Japan's military ruler)"},
    {"shogunate", " (bakufu, the shogun's government)"},
    {"daimyō", " (feudal lord)"},
    {"rōnin", " (masterless samurai)"},
    {"sonnō jōi", " (\"revere the emperor, expel the barbarians\")"},
    {"Shinsengumi", " (a corps of swordsmen policing Kyoto for the Tokugawa)"},
    {"hatamoto", " (a direct retainer of the Tokugawa house)"},
    {"tairō", " (chief minister)"},
    {"rōjū", " (senior councillor)"},
    {"karō", " (senior retainer)"},
    {"gōshi", " (country samurai)"},
    {"genrō", " (elder statesmen)"},
    {"shōya", " (village headman)"},
    {"koku", " (a measure of rice, about 180 litres)"},
    {"ukiyo-e", " (popular woodblock prints)"},
    {"Kiheitai", " (a militia open to men of every class)"},
    {"Dutch learning", " (Western science read in Dutch books)"},
};

// A letter of a romanised word: ASCII letters and the bytes of accented ones.
bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// The positions where a term is used as a word of its own, its plural "-s"
// included ("shoguns" is a use of "shogun"; "shogunate" is not).
std::vector<std::size_t> UsesOf(const std::string& text, const std::string& term) {
  std::vector<std::size_t> uses;
  for (std::size_t pos = text.find(term); pos != std::string::npos;
       pos = text.find(term, pos + 1)) {
    if (pos > 0 && IsWordByte(text[pos - 1])) continue;
    std::size_t end = pos + term.size();
    if (end < text.size() && text[end] == 's') ++end;
    if (end < text.size() && IsWordByte(text[end])) continue;
    uses.push_back(pos);
  }
  return uses;
}

// The prose with every gloss wording blanked out, positions kept.
std::string WithoutGlosses(std::string text) {
  for (const Gloss& g : kGlossary) {
    const std::string w = g.wording;
    for (std::size_t pos = text.find(w); pos != std::string::npos; pos = text.find(w, pos)) {
      text.replace(pos, w.size(), w.size(), ' ');
    }
  }
  return text;
}

TEST_F(RosterStyleTest, EachTermIsGlossedAtItsFirstUseInTheOneWording) {
  for (int i = 0; i < kHumanCount; ++i) {
    const std::string& prose = en_[i].prose;
    const std::string bare = WithoutGlosses(prose);
    for (const Gloss& g : kGlossary) {
      const std::vector<std::size_t> uses = UsesOf(bare, g.term);
      if (uses.empty()) continue;
      const std::string glossed = std::string(g.term) + g.wording;
      const std::size_t first = uses.front();
      EXPECT_EQ(prose.compare(first, glossed.size(), glossed), 0)
          << Person(i) << ": the first \"" << g.term << "\" must read \"" << glossed
          << "\", found \"" << prose.substr(first, glossed.size()) << "\"";
      std::size_t times = 0;
      for (std::size_t pos : uses) times += prose.compare(pos, glossed.size(), glossed) == 0;
      EXPECT_LE(times, 1u) << Person(i) << ": \"" << g.term << "\" is glossed " << times
                           << " times; only its first use carries the wording";
    }
  }
}

// A heading is read before the paragraph under it, so a glossed term in a
// heading would come before its gloss.
TEST_F(RosterStyleTest, HeadingsHoldNoGlossedTerm) {
  for (int i = 0; i < kHumanCount; ++i) {
    for (const std::string& heading : en_[i].headings) {
      for (const Gloss& g : kGlossary) {
        std::string capitalised = g.term;
        if (capitalised[0] >= 'a' && capitalised[0] <= 'z') capitalised[0] ^= 0x20;
        const bool used = !UsesOf(heading, g.term).empty() || !UsesOf(heading, capitalised).empty();
        EXPECT_FALSE(used) << Person(i) << ": heading [" << heading << "] holds \"" << g.term
                           << "\"; name it in the paragraph, with its gloss";
      }
    }
  }
}

// ---------------------------------------------------------------------------
// One form per name and term, capitalised events, no calques.

TEST_F(RosterStyleTest, EnglishUsesTheOneFormOfEachNameAndPhrase) {
  struct Form {
    const char* wrong;
    const char* right;
  };
  const Form forms[] = {
      {"bakufu", "shogunate"},
      {"rangaku", "Dutch learning"},
      {"expel the foreigners", "expel the barbarians"},
      // A calque of とされる.
      {"is counted", "is regarded as, or state the fact"},
      {"are counted", "are regarded as, or state the fact"},
      {"was counted", "was regarded as, or state the fact"},
      {"counted as", "regarded as, or state the fact"},
      {"counted among", "regarded as, or state the fact"},
      {"at the age of", "aged N"},
      {"years old", "aged N"},
      {"year-old", "aged N"},
      {"Tōkyō", "Tokyo"},
      {"Kyōto", "Kyoto"},
      {"Ōsaka", "Osaka"},
      {"Kōbe", "Kobe"},
      {"Hokkaidō", "Hokkaido"},
      {"Kyūshū", "Kyushu"},
      {"Honshū", "Honshu"},
      {"Dōshisha", "Doshisha"},
      {"Keiō", "Keio"},
      {"daimyo ", "daimyō"},
      {"ronin", "rōnin"},
      {"shōgun", "shogun"},
      {"Ansei purge", "Ansei Purge"},
      {"Boshin war", "Boshin War"},
      {"Sakuradamon incident", "Sakuradamon Incident"},
      {"Meiji restoration", "Meiji Restoration"},
      {"Ikedaya incident", "Ikedaya Incident"},
      {"Kinmon incident", "Kinmon Incident"},
      {"Namamugi incident", "Namamugi Incident"},
      {"Anglo-Satsuma war", "Anglo-Satsuma War"},
      {"Satsuma-Chōshū alliance", "Satsuma-Chōshū Alliance"},
      {"Satsuma rebellion", "Satsuma Rebellion"},
      {"Iwakura mission", "Iwakura Mission"},
      {"battle of Toba-Fushimi", "Battle of Toba-Fushimi"},
      {"battle of Ueno", "Battle of Ueno"},
  };
  for (int i = 0; i < kHumanCount; ++i) {
    std::string all = WithoutGlosses(en_[i].prose);
    for (const std::string& h : en_[i].headings) all += "\n" + h;
    for (const Form& f : forms) {
      EXPECT_EQ(all.find(f.wrong), std::string::npos)
          << Person(i) << ": \"" << f.wrong << "\" should be \"" << f.right << "\"";
    }
  }
}

// Lower-case ASCII words of a text.
std::vector<std::string> AsciiWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += static_cast<char>(c | 0x20);
    } else {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
  }
  return words;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The American form of a word that British spelling writes otherwise, or an
// empty text when the word is fine.
std::string AmericanForm(const std::string& w) {
  static const std::set<std::string> kWords = {
      "color",    "colors",    "colored",   "colorful",  "honor",     "honors",      "honored",
      "favor",    "favors",    "favored",   "favorite",  "favorable", "labor",       "labors",
      "labored",  "harbor",    "harbors",   "neighbor",  "neighbors", "neighboring", "behavior",
      "rumor",    "rumors",    "rumored",   "valor",     "armor",     "endeavor",    "vigor",
      "center",   "centers",   "centered",  "theater",   "theaters",  "meter",       "meters",
      "liter",    "liters",    "defense",   "offense",   "pretense",  "toward",      "afterward",
      "traveled", "traveling", "traveler",  "travelers", "counselor", "councilor",   "councilors",
      "canceled", "gray",      "jewelry",   "program",   "programs",  "fulfill",     "enroll",
      "enrolled", "skillful",  "aging",     "mold",      "plow",      "skeptic",     "skeptical",
      "catalog",  "marvelous", "worshiped",
  };
  if (kWords.count(w)) return w;
  // -ize and -ization: the British forms have -ise; a few words keep z.
  static const std::set<std::string> kZWords = {
      "size",   "sizes",  "sized",   "seize",    "seized", "seizes",  "seizing", "prize",
      "prizes", "prized", "capsize", "capsized", "maize",  "citizen", "citizens"};
  if (kZWords.count(w)) return "";
  for (const char* tail : {"ize", "izes", "ized", "izing", "ization", "izations", "izer", "izers",
                           "yze", "yzed", "yzes", "yzing"}) {
    if (EndsWith(w, tail) && w.size() > std::string(tail).size() + 1) return w;
  }
  return "";
}

TEST_F(RosterStyleTest, EnglishUsesBritishSpelling) {
  for (int i = 0; i < kHumanCount; ++i) {
    std::string all = en_[i].prose;
    for (const std::string& h : en_[i].headings) all += "\n" + h;
    for (const std::string& w : AsciiWords(all)) {
      EXPECT_EQ(AmericanForm(w), "") << Person(i) << ": American spelling \"" << w << "\"";
    }
  }
}

// ---------------------------------------------------------------------------
// Headings.

TEST_F(RosterStyleTest, FirstHeadingsAreTheSharedOnes) {
  for (int i = 0; i < kHumanCount; ++i) {
    ASSERT_FALSE(ja_[i].headings.empty()) << Person(i);
    ASSERT_FALSE(en_[i].headings.empty()) << Person(i);
    EXPECT_EQ(ja_[i].headings.front(), "生い立ち") << Person(i) << ": first Japanese heading";
    EXPECT_EQ(en_[i].headings.front(), "Early years")
        << Person(i) << ": first English heading " << en_[i].headings.front();
  }
}

// A shared heading is used in English exactly when the Japanese has its
// partner, so the two languages' sections line up where they can.
TEST_F(RosterStyleTest, SharedHeadingsPairAcrossLanguages) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Early years", "生い立ち"},
      {"Character", "人物像"},
      {"Last years", "晩年"},
      {"Death", "最期"},
  };
  for (int i = 0; i < kHumanCount; ++i) {
    const auto has = [](const std::vector<std::string>& hs, const char* h) {
      return std::count(hs.begin(), hs.end(), std::string(h));
    };
    for (const auto& [english, japanese] : pairs) {
      const auto e = has(en_[i].headings, english);
      const auto j = has(ja_[i].headings, japanese);
      EXPECT_LE(e, 1) << Person(i) << ": [" << english << "] twice";
      EXPECT_LE(j, 1) << Person(i) << ": 【" << japanese << "】 twice";
      EXPECT_EQ(e, j) << Person(i) << ": [" << english << "] in English "
                      << (e ? "without" : "missing for") << " 【" << japanese << "】 in Japanese";
    }
  }
}

// ---------------------------------------------------------------------------
// Years and ages agree between the languages.

// Full-width digits as ASCII, so both languages are read alike.
std::string AsciiDigits(const std::string& text) {
  std::string out;
  const std::string fullZero = "０";  // U+FF10, three bytes
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, fullZero, 0, 2) == 0 && i + 2 < text.size()) {
      const unsigned char last = static_cast<unsigned char>(text[i + 2]);
      const unsigned char zero = static_cast<unsigned char>(fullZero[2]);
      if (last >= zero && last <= zero + 9) {
        out += static_cast<char>('0' + (last - zero));
        i += 3;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Every four-digit number standing alone (not part of a longer one).
std::set<std::string> FourDigitYears(const std::string& raw) {
  const std::string text = AsciiDigits(raw);
  std::set<std::string> years;
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    if (i > 0 && IsDigit(text[i - 1])) continue;
    if (!std::all_of(text.begin() + i, text.begin() + i + 4, IsDigit)) continue;
    if (i + 4 < text.size() && IsDigit(text[i + 4])) continue;
    years.insert(text.substr(i, 4));
  }
  return years;
}

std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::string out;
  for (const std::string& y : from) {
    if (!in.count(y)) out += (out.empty() ? "" : ", ") + y;
  }
  return out;
}

TEST_F(RosterStyleTest, EveryYearIsInBothLanguages) {
  for (int i = 0; i < kHumanCount; ++i) {
    const std::set<std::string> ja = FourDigitYears(ja_[i].prose);
    const std::set<std::string> en = FourDigitYears(en_[i].prose);
    const std::string jaOnly = Missing(ja, en);
    const std::string enOnly = Missing(en, ja);
    if (!jaOnly.empty()) ADD_FAILURE() << Person(i) << ": years in the Japanese only: " << jaOnly;
    if (!enOnly.empty()) ADD_FAILURE() << Person(i) << ": years in the English only: " << enOnly;
  }
}

// The digits (ASCII, full-width or kanji numerals) that end right before
// `pos`, and where they start.
std::pair<std::size_t, std::string> NumberBefore(const std::string& text, std::size_t pos) {
  static const std::vector<std::string> kKanjiDigits = {"〇", "一", "二", "三", "四", "五",
                                                        "六", "七", "八", "九", "十", "百"};
  std::size_t start = pos;
  std::string number;
  for (;;) {
    if (start > 0 && IsDigit(text[start - 1])) {
      --start;
      number.insert(number.begin(), text[start]);
      continue;
    }
    bool kanji = false;
    for (const std::string& d : kKanjiDigits) {
      if (start >= d.size() && text.compare(start - d.size(), d.size(), d) == 0) {
        start -= d.size();
        number.insert(0, d);
        kanji = true;
        break;
      }
    }
    if (!kanji) return {start, number};
  }
}

TEST_F(RosterStyleTest, JapaneseAgesAreCompletedYearsMarkedMan) {
  const std::string sai = "歳";
  const std::string man = "満";
  for (int i = 0; i < kHumanCount; ++i) {
    const std::string text = AsciiDigits(ja_[i].prose);
    for (std::size_t pos = text.find(sai); pos != std::string::npos;
         pos = text.find(sai, pos + 1)) {
      const auto [start, number] = NumberBefore(text, pos);
      if (number.empty()) continue;
      const bool marked =
          start >= man.size() && text.compare(start - man.size(), man.size(), man) == 0;
      EXPECT_TRUE(marked) << Person(i) << ": \"" << number << sai << "\" without " << man
                          << " before the number";
    }
  }
}

// 満N歳 in the Japanese and "aged N" (or "aged about N", "aged N or M") in the
// English name the same ages.
std::set<std::string> JapaneseAges(const std::string& raw) {
  const std::string text = AsciiDigits(raw);
  const std::string man = "満";
  const std::string sai = "歳";
  std::set<std::string> ages;
  for (std::size_t pos = text.find(man); pos != std::string::npos; pos = text.find(man, pos + 1)) {
    std::size_t end = pos + man.size();
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end > pos + man.size() && text.compare(end, sai.size(), sai) == 0) {
      ages.insert(text.substr(pos + man.size(), end - pos - man.size()));
    }
  }
  return ages;
}

std::set<std::string> EnglishAges(const std::string& text) {
  std::set<std::string> ages;
  const std::string aged = "aged ";
  for (std::size_t pos = text.find(aged); pos != std::string::npos;
       pos = text.find(aged, pos + 1)) {
    std::size_t at = pos + aged.size();
    if (text.compare(at, 6, "about ") == 0) at += 6;
    for (;;) {
      std::size_t end = at;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end == at) break;
      ages.insert(text.substr(at, end - at));
      if (text.compare(end, 4, " or ") != 0) break;
      at = end + 4;
    }
  }
  return ages;
}

TEST_F(RosterStyleTest, EveryAgeIsInBothLanguages) {
  for (int i = 0; i < kHumanCount; ++i) {
    const std::set<std::string> ja = JapaneseAges(ja_[i].prose);
    const std::set<std::string> en = EnglishAges(en_[i].prose);
    const std::string jaOnly = Missing(ja, en);
    const std::string enOnly = Missing(en, ja);
    if (!jaOnly.empty()) ADD_FAILURE() << Person(i) << ": ages in the Japanese only: 満" << jaOnly;
    if (!enOnly.empty())
      ADD_FAILURE() << Person(i) << ": ages in the English only: aged " << enOnly;
  }
}

// ---------------------------------------------------------------------------
// No sentence copied from one person's text into another's.

std::size_t CodePoints(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> EnglishSentences(const std::string& prose) {
  std::vector<std::string> out;
  std::string s;
  for (std::size_t i = 0; i < prose.size(); ++i) {
    const char c = prose[i];
    if (c == '\n') {
      if (!s.empty()) out.push_back(s);
      s.clear();
      continue;
    }
    if (s.empty() && c == ' ') continue;
    s += c;
    const bool stop = c == '.' || c == '!' || c == '?';
    const bool next =
        i + 1 >= prose.size() || prose[i + 1] == ' ' || prose[i + 1] == '\n' || prose[i + 1] == '"';
    if (stop && next) {
      if (i + 1 < prose.size() && prose[i + 1] == '"') s += prose[++i];
      out.push_back(s);
      s.clear();
    }
  }
  if (!s.empty()) out.push_back(s);
  return out;
}

std::vector<std::string> JapaneseSentences(const std::string& prose) {
  std::vector<std::string> out;
  const std::string stop = "。";
  std::size_t from = 0;
  while (from < prose.size()) {
    const std::size_t line = prose.find('\n', from);
    const std::size_t dot = prose.find(stop, from);
    std::size_t end = std::min(line, dot);
    if (end == std::string::npos) end = prose.size();
    if (end == dot) end += stop.size();
    if (end > from) out.push_back(prose.substr(from, end - from));
    from = (end == line) ? end + 1 : end;
  }
  return out;
}

template <typename Split>
void ExpectNoSharedSentence(const std::vector<Text>& texts, const char* language, Split split,
                            std::size_t minCodePoints) {
  std::map<std::string, int> seen;
  for (int i = 0; i < kHumanCount; ++i) {
    for (const std::string& s : split(texts[i].prose)) {
      if (CodePoints(s) < minCodePoints) continue;
      const auto [it, inserted] = seen.emplace(s, i);
      if (!inserted && it->second != i) {
        ADD_FAILURE() << language << ": " << Person(i) << " repeats a sentence of "
                      << Person(it->second) << ": " << s;
      }
    }
  }
}

TEST_F(RosterStyleTest, NoSentenceIsSharedByTwoPersons) {
  // Short formulae (an age at death) may repeat; anything longer is a copy.
  ExpectNoSharedSentence(en_, "English", EnglishSentences, 30);
  ExpectNoSharedSentence(ja_, "Japanese", JapaneseSentences, 12);
}

// Lower-case words of a romanised text, accented letters kept in the word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (IsWordByte(c) || IsDigit(c) || c == '\'' || c == '-') {
      word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
    } else {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A near-copy changes a word or two and keeps the rest: ten words in a row
// shared by two persons' English texts, glosses aside, is one.
TEST_F(RosterStyleTest, NoTenWordRunIsSharedByTwoEnglishTexts) {
  constexpr std::size_t kRun = 10;
  std::map<std::string, int> seen;
  for (int i = 0; i < kHumanCount; ++i) {
    std::set<std::string> reported;
    const std::vector<std::string> words = Words(WithoutGlosses(en_[i].prose));
    for (std::size_t k = 0; k + kRun <= words.size(); ++k) {
      std::string run = words[k];
      for (std::size_t n = 1; n < kRun; ++n) run += " " + words[k + n];
      const auto [it, inserted] = seen.emplace(run, i);
      if (!inserted && it->second != i && reported.insert(Person(it->second)).second) {
        ADD_FAILURE() << Person(i) << " shares ten words in a row with " << Person(it->second)
                      << ": \"" << run << "\"";
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The readers the checks rely on, on small texts of known content.

TEST(RosterStyleReadersTest, TermUsesCountPluralsAndPossessivesButNotLongerWords) {
  const struct {
    const char* text;
    const char* term;
    std::size_t uses;
  } cases[] = {
      {"the shogun's men", "shogun", 1},
      {"two shoguns met", "shogun", 1},
      {"the shogunate fell", "shogun", 0},
      {"a band of rōnin, then more rōnin", "rōnin", 2},
      {"Dutch learning (Western science read in Dutch books)", "Dutch learning", 1},
      {"the domains", "domain", 1},
      {"a subdomain", "domain", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsesOf(c.text, c.term).size(), c.uses) << c.term << " in: " << c.text;
  }
  // The wording itself is not a use of the terms inside it.
  const std::string glossed = "the shogunate (bakufu, the shogun's government) fell";
  EXPECT_EQ(UsesOf(WithoutGlosses(glossed), "shogun").size(), 0u);
  EXPECT_EQ(UsesOf(WithoutGlosses(glossed), "shogunate").size(), 1u);
}

TEST(RosterStyleReadersTest, AmericanFormsAreToldFromBritishOnes) {
  const struct {
    const char* word;
    bool american;
  } cases[] = {
      {"colonization", true}, {"colonisation", false}, {"toward", true},   {"towards", false},
      {"realized", true},     {"realised", false},     {"analyze", true},  {"honor", true},
      {"honour", false},      {"size", false},         {"citizen", false}, {"seized", false},
      {"defense", true},      {"defence", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!AmericanForm(c.word).empty(), c.american) << c.word;
  }
}

TEST(RosterStyleReadersTest, AgesAreReadInTheHouseForms) {
  const struct {
    const char* text;
    std::set<std::string> ages;
  } english[] = {
      {"He died in 1867, aged 31.", {"31"}},
      {"aged about 6, he began", {"6"}},
      {"aged 60 or 61 (the day is unknown)", {"60", "61"}},
      {"prime minister at 44", {}},
  };
  for (const auto& c : english) EXPECT_EQ(EnglishAges(c.text), c.ages) << c.text;
  const struct {
    const char* text;
    std::set<std::string> ages;
  } japanese[] = {
      {"満31歳であった。", {"31"}},
      {"満60歳か満61歳で", {"60", "61"}},
      {"満１４歳で皇位を継いだ", {"14"}},
      {"31歳であった。", {}},
  };
  for (const auto& c : japanese) EXPECT_EQ(JapaneseAges(c.text), c.ages) << c.text;
}

TEST(RosterStyleReadersTest, NumbersBeforeSaiIncludeKanjiAndFullWidthDigits) {
  const struct {
    const char* text;
    const char* number;
  } cases[] = {
      {"満31歳", "31"},
      {"十七歳", "十七"},
      {"１２歳", "12"},
      {"何歳", ""},
  };
  for (const auto& c : cases) {
    const std::string text = AsciiDigits(c.text);
    EXPECT_EQ(NumberBefore(text, text.find("歳")).second, c.number) << c.text;
  }
}

TEST(RosterStyleReadersTest, YearsAreFourDigitNumbersStandingAlone) {
  EXPECT_EQ(FourDigitYears("慶応3年11月15日（1867年12月10日）"), std::set<std::string>{"1867"});
  EXPECT_EQ(FourDigitYears("in 1853 and 1854, 10,000 men"),
            (std::set<std::string>{"1853", "1854"}));
  EXPECT_EQ(FourDigitYears("１８６８年"), std::set<std::string>{"1868"});
  EXPECT_TRUE(FourDigitYears("12345 and 186").empty());
}

TEST(RosterStyleReadersTest, SentencesSplitAtTheirStops) {
  EXPECT_EQ(EnglishSentences("He left. She stayed.\nThen \"go.\" he said"),
            (std::vector<std::string>{"He left.", "She stayed.", "Then \"go.\"", "he said"}));
  EXPECT_EQ(JapaneseSentences("生まれた。育った。\n学んだ"),
            (std::vector<std::string>{"生まれた。", "育った。", "学んだ"}));
}

}  // namespace
