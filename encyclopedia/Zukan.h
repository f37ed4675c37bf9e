// The person encyclopedia: all 111 persons in one scrolling list that sorts
// by reading or by birth year, a detail view with the portrait and the
// description of an unlocked person, and the status popup behind the info
// button. Pushed over the title, which it tells with "Zukan_End" when the
// player goes back. Every button of this screen acts on touch-down.
#pragma once

#include <memory>
#include <string>

#include "encyclopedia/HumanDAT.h"
#include "engine/engine.h"
#include "progress/Knowledge.h"
#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "screens/StatusPopup.h"

class HumanData;
class HumanData_E;

// The words the list shows, shared with the tests.
namespace zukantexts {
inline constexpr const char* kHintJa =
    "\n人物の顔を\nタッチすると\n人物説明が\nご覧いただけます!　\n　\n　\n";
inline constexpr const char* kHintEn =
    "\nIf you touch the face\n of a person,\nyou can see the\ndescription of the person.\n　\n　\n";
inline constexpr const char* kLockedJa =
    "その人物はまだ\nご覧いただけません。\n\nゲームをクリア\nして人物図鑑を\n完成させよう！\n　\n";
inline constexpr const char* kLockedEn =
    "You can not still see a\ndescription of this person.\n\nLet's collect by \nplaying the "
    "game!\n　\n";
inline constexpr const char* kSortKanaJa = "五十音順";
inline constexpr const char* kSortKanaEn = "Alphabet";
inline constexpr const char* kSortEraJa = "時代順";
inline constexpr const char* kSortEraEn = "Age";
inline constexpr const char* kPracticeJa = "顔の練習";
inline constexpr const char* kPracticeEn = "Practice";
}  // namespace zukantexts

// Scale of the list portraits (p / 100), set when the encyclopedia is built.
extern float D_RATIO;

class Zukan : public engine::Layer {
 public:
  static constexpr int kPersons = progress::kPersonCount;
  static constexpr int kFlagKeys = progress::kUnlockKeyScan;

  // Tags (equal to the draw orders of the screen's buttons).
  static constexpr int kTagBack = 20000;
  static constexpr int kTagSortGoju = 20001;
  static constexpr int kTagSortJidai = 20002;
  static constexpr int kTagOsuAPL = 20005;
  static constexpr int kTagKyouGame = 20006;
  static constexpr int kTagTwitter = 20007;
  static constexpr int kTagInfo = 20009;
  static constexpr int kTagFacebook = 20010;
  static constexpr int kTagHeaderName = 10021;
  static constexpr int kTagPractice = 20013;
  static constexpr int kTagKnown = 20014;
  static constexpr int kTagMark = 30000;  // + person number: a row's mastery mark
  static constexpr int kTagAlert = FSAlertLayer::kOrder;

  // List kinds: the order last built.
  enum ListKind { kHiraJun = 0, kHiraGya = 1, kJidaJun = 2, kJidaGya = 3 };

  static engine::Scene* scene();
  static Zukan* create();
  Zukan();
  ~Zukan() override;
  bool init() override;

  void setSoundMode(int mode);

  // Saved data and the values derived from it.
  void GET_READ_USERDEFAULT_ZUKAN_DATA();
  void GetYourLevel();
  void GetHightScore();
  void AID_TOGGLE_EXEC();

  // Tables.
  void SET_HDAT_ORIG();
  void SET_HDAT_HIRA();
  void SET_HDAT_JIDA();
  static void IndexByNumber(const HumanDAT* table, int* position);

  // Screen furniture and the list.
  void MakeInitData();
  void MakeGui();
  void MakeTitleBack();
  void MakeSortGoju();
  void MakeSortJidai();
  void MakeInfoBTN();
  // What the player knows: the count of faces known and the practice button,
  // under the list.
  void MakeKnowledgeBar();
  void GoPractice();
  // The mark of a person's review box: filled dots for the boxes reached.
  static std::string masteryMark(int box);
  void MakeListOfKind();
  void MakeUserDict_HIRA_JUN();
  void MakeUserDict_HIRA_GYA();
  void MakeUserDict_JIDA_JUN();
  void MakeUserDict_JIDA_GYA();
  void MakeUserMESSAGE();
  void MakeCantOpenParson();

  // Buttons of the list screen.
  void PushHuman(engine::Ref* sender, unsigned event);
  void PushNoHuman(engine::Ref* sender, unsigned event);
  void SortGoju();
  void SortJidai();
  void DspInfo();
  void BackTitle();
  void menuOKCallback(engine::Node* sender);

  // Detail view.
  void GO_HUMAN(int number);
  void ChienDSP();
  void dsp_exp_human(int number);
  void DSP_HumanTitle(int number);
  void Effect_Galaxy_point_human(float x, float y);
  void MakeListBack();
  void MakeOsuAPL();
  void MakeKyouGame();
  void MakeTwitterBTN();
  void MakeFacebookBTN();
  void ListBack(engine::Ref* sender, unsigned event);
  void GoOsuAPL(engine::Ref* sender, unsigned event);
  void GoKyouGame(engine::Ref* sender, unsigned event);
  void GoTweete(engine::Ref* sender, unsigned event);
  void GoFacebook(engine::Ref* sender, unsigned event);

  // Status popup.
  void MakePopupInfo();
  void BestScoreOKCallback(engine::Node* sender);
  void GoTweete2(engine::Node* sender);
  void GoFacebook2(engine::Node* sender);
  status::Figures StatusFigures() const;

  // Look-ups on the sorted tables by person number.
  const char* GET_HUMAN_FROM_HIRA(int number) const;
  const char* GET_EXP_FROM_HIRA(int number) const;
  int GET_HIRA_TBL_NO_JUN(int number) const;
  int GET_HIRA_TBL_NO_GYAKU(int number) const;
  int GET_JIDA_TBL_NO_JUN(int number) const;
  int GET_JIDA_TBL_NO_GYAKU(int number) const;

  // Sound.
  void SoundStart();
  void SoundStop();
  void SoundTitleStart();
  void PlayBtnSound();
  void ErrBtnSound();

  // State, read by tests and benchmarks.
  engine::ScrollView* getListView() const { return listView_; }
  engine::ScrollView* getTextView() const { return textView_; }
  engine::ControlButton* getBackButton() const { return backButton_; }
  engine::ControlButton* getPortraitButton(int row) const { return portraitButtons_[row]; }
  engine::Label* getNameLabel(int row) const { return nameLabels_[row]; }
  const HumanDAT& hiraRecord(int i) const { return hiraTable_[i]; }
  const HumanDAT& jidaRecord(int i) const { return jidaTable_[i]; }
  int getListKind() const { return listKind_; }
  int getReadingDirection() const { return readingDir_; }
  int getBirthYearDirection() const { return birthYearDir_; }
  int getListTopOffset() const { return listTopOffset_; }
  int getDetailPending() const { return detailPending_; }
  int getDetailReturns() const { return detailReturns_; }
  int getSelectedNumber() const { return selectedNumber_; }
  int getLeaving() const { return leaving_; }
  int getRank() const { return rank_; }
  int getUnlockedCount() const { return unlockedCount_; }
  int getAdCounter() const { return adCounter_; }
  int getLangFlag() const { return langFlag_; }
  float getPortraitSize() const { return static_cast<float>(listPortrait_); }
  float getDetailPortraitSize() const { return static_cast<float>(detailPortrait_); }
  int getCornerButtonSize() const { return cornerButton_; }

 private:
  void BuildList(int readingDir, int birthYearDir, int kind, const HumanDAT* table,
                 bool topIsFirst);
  int RowOf(int number) const;
  engine::ControlButton* MakeCornerButton(const char* picture, float x, int tag,
                                          void (Zukan::*action)(engine::Ref*, unsigned));
  engine::ControlButton* MakeSortButton(const char* caption, float x, int tag);
  void ShowAlert(const char* text, float fontSize);
  // The corner buttons' margin below the top edge, and their centres at the
  // left and right edges.
  float CornerMargin() const;
  float LeftCornerX() const;
  float RightCornerX() const;
  const char* RosterName(int index) const;
  const char* RosterReading(int index) const;
  const char* RosterExplain(int index) const;
  int RosterBirthYear(int index) const;

  float nameFontSize_ = 0;
  float headerNameFontSize_ = 0;
  float sortFontSize_ = 0;
  float textWrapRatio_ = 0.98f;
  float alertFontSize_ = 0;
  float popupFontSize_ = 0;
  float explainFontSize_ = 0;
  engine::Size winSize_;
  int cornerButton_ = 0;    // b
  int listPortrait_ = 0;    // p
  int detailPortrait_ = 0;  // P
  float listBottom_ = 50.0f;
  float listWidthRatio_ = 0.7f;
  float cornerScale_ = 0;  // b / 204
  int selectedNumber_ = 0;
  int detailPending_ = 0;
  int leaving_ = 0;
  int listBackBusy_ = 0;
  engine::ScrollView* listView_ = nullptr;
  engine::ControlButton* practiceButton_ = nullptr;
  engine::Label* knownLabel_ = nullptr;
  progress::Knowledge knowledge_;
  std::unique_ptr<HumanData> rosterJa_;
  std::unique_ptr<HumanData_E> rosterEn_;
  engine::ScrollView* textView_ = nullptr;
  engine::ControlButton* backButton_ = nullptr;
  engine::ControlButton* infoButton_ = nullptr;
  engine::ControlButton* sortGojuButton_ = nullptr;
  engine::ControlButton* sortJidaiButton_ = nullptr;
  engine::ControlButton* osuAplButton_ = nullptr;
  engine::ControlButton* kyouGameButton_ = nullptr;
  engine::ControlButton* twitterButton_ = nullptr;
  engine::ControlButton* facebookButton_ = nullptr;
  std::string selectedName_;
  int savedOffsetX_ = 0;
  int savedOffsetY_ = 0;
  int listTopOffset_ = 0;
  int openAtTop_ = 1;
  int detailReturns_ = 0;
  int readingDir_ = 0;
  int birthYearDir_ = 0;
  int listKind_ = kHiraJun;
  int soundFlag_ = 0;
  int adCounter_ = 0;
  HumanDAT origTable_[kPersons];
  HumanDAT hiraTable_[kPersons];
  HumanDAT jidaTable_[kPersons];
  // Row of each person number (1..111) in the two sorted tables, -1 if none.
  int hiraPosition_[kPersons + 1] = {};
  int jidaPosition_[kPersons + 1] = {};
  engine::Sprite* rowBackgrounds_[kPersons] = {};
  engine::Sprite* namePlates_[kPersons] = {};
  engine::Label* nameLabels_[kPersons] = {};
  engine::ControlButton* portraitButtons_[kPersons] = {};
  engine::Label* marks_[kPersons] = {};  // null for a person never asked
  int unlockFlags_[kFlagKeys] = {};
  float bestNormal_ = 0;
  float bestExpert_ = 0;
  engine::SettingsStore* store_ = nullptr;
  int detailSeen_ = 0;
  int rank_ = 20;
  int unlockedCount_ = 0;
  int langFlag_ = 0;

  // The screen's background and the five nodes of the detail header, kept
  // so that they can be replaced and removed.
  engine::Sprite* background_ = nullptr;
  engine::Node* headerRow_ = nullptr;
  engine::Node* headerPlate_ = nullptr;
  engine::Node* headerBacking_ = nullptr;
  engine::Node* headerPortrait_ = nullptr;
  engine::Node* headerName_ = nullptr;
};
