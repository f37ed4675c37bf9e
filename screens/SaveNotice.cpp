#include "screens/SaveNotice.h"

#include <cerrno>
#include <cstring>

#include "layout/Screen.h"
#include "progress/RankingBoard.h"
#include "screens/FSAlertLayer.h"

namespace {

constexpr float kFontNotice = 36;  // for a 768 px wide screen: small, a path may be long
// The dialog's label does not wrap: a path is cut into lines this long.
constexpr std::size_t kPathLine = 26;

// The path in lines of at most kPathLine bytes, broken after a '/' where it can.
std::string brokenPath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  while (path.size() - start > kPathLine) {
    std::size_t cut = path.rfind('/', start + kPathLine - 1);
    if (cut == std::string::npos || cut < start) {
      cut = start + kPathLine;
      // Never inside a UTF-8 sequence.
      while (cut > start + 1 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
    } else {
      cut += 1;  // the slash ends the line
    }
    out += path.substr(start, cut - start);
    out += '\n';
    start = cut;
  }
  out += path.substr(start);
  return out;
}

}  // namespace

SaveTrouble SaveTrouble::of(const engine::SettingsStore& store) {
  SaveTrouble t;
  t.path = store.filePath();
  t.error = store.failureError();
  t.readBlocked = store.readBlocked();
  t.blockedBy = store.blockedBy();
  return t;
}

SaveTrouble SaveTrouble::of(const ranking::BoardFile& board) {
  SaveTrouble t;
  t.path = board.path();
  t.error = board.error();
  t.readBlocked = board.blocked();
  t.blockedBy = board.blockedBy();
  t.keptInMemory = false;
  return t;
}

namespace {

// Why a file is left alone, in words.
std::string blockedText(const SaveTrouble& t, bool en) {
  using Problem = engine::AtomicFile::Problem;
  switch (t.blockedBy) {
    case Problem::NotRegular:
      return en ? "the saved file is not\na regular file"
                : "保存ファイルが通常の\nファイルではありません";
    case Problem::LinkOutside:
      return en ? "the saved file is a link\nout of the data folder"
                : "保存ファイルがデータフォルダの\n外へのリンクです";
    case Problem::TooLarge:
      return en ? "the saved file is too large\nto be the game's" : "保存ファイルが大きすぎます";
    case Problem::AsideFailed:
      return en ? std::string("no copy of the damaged file\ncan be kept (") +
                      std::strerror(t.error) + ")"
                : std::string("壊れたファイルの控えを\n残せません（") + std::strerror(t.error) +
                      "）";
    case Problem::None:
    case Problem::Unreadable:
      break;
  }
  return en ? std::string("the saved file cannot be read\n(") + std::strerror(t.error) + ")"
            : std::string("保存データを読み込めません\n（") + std::strerror(t.error) + "）";
}

}  // namespace

std::string SaveNotice::reasonText(const engine::SettingsStore& store, int langFlag) {
  return reasonText(SaveTrouble::of(store), langFlag);
}

std::string SaveNotice::reasonText(const SaveTrouble& trouble, int langFlag) {
  const bool en = langFlag == 1;
  const int error = trouble.error;
  if (trouble.readBlocked) return blockedText(trouble, en);
  switch (error) {
    case ENOSPC:
      return en ? "the disk is full" : "ディスクがいっぱいです";
#ifdef EDQUOT
    case EDQUOT:
      return en ? "the disk quota is used up" : "ディスクの使用枠を超えました";
#endif
    case EROFS:
      return en ? "the disk is read-only" : "ディスクが読み取り専用です";
    case EACCES:
    case EPERM:
      return en ? "writing there is not allowed" : "書き込みが許可されていません";
    case EIO:
      return en ? "the disk reported an error" : "ディスクのエラーです";
    case EFBIG:
      return en ? "the file may not grow" : "ファイルを大きくできません";
    case ENOENT:
    case ENOTDIR:
      return en ? "the data folder is missing" : "データフォルダがありません";
    default:
      return en ? std::string(std::strerror(error))
                : std::string("書き込めません\n（") + std::strerror(error) + "）";
  }
}

std::string SaveNotice::failureText(const engine::SettingsStore& store, int langFlag) {
  return failureText(SaveTrouble::of(store), langFlag);
}

std::string SaveNotice::failureText(const SaveTrouble& trouble, int langFlag) {
  const std::string reason = reasonText(trouble, langFlag);
  const std::string where = brokenPath(trouble.path);
  if (langFlag == 1) {
    std::string text = "Progress cannot be saved:\n" + reason + " —\n" + where + "\n";
    if (trouble.readBlocked) {
      text += "The file is left untouched;\nnothing is saved this time.\n";
    } else {
      text += trouble.keptInMemory ? "It is kept until the game\ncloses and saved when it can.\n"
                                   : "The new time is not\non the board.\n";
    }
    return text + "　\n";
  }
  std::string text = "進行状況を保存できません：\n" + reason + "\n— " + where + "\n";
  if (trouble.readBlocked) {
    text += "ファイルはそのままにして、\n今回は保存しません。\n";
  } else {
    text += trouble.keptInMemory ? "ゲームを閉じるまで記録は残り、\n保存できしだい保存します。\n"
                                 : "今回の記録はランキングに\n載りません。\n";
  }
  return text + "　\n";
}

std::string SaveNotice::resetFailedText(const engine::SettingsStore& store, int langFlag) {
  const std::string reason = reasonText(store, langFlag);
  const std::string where = brokenPath(store.filePath());
  if (langFlag == 1) {
    return "The game data could not\nbe removed:\n" + reason + " —\n" + where +
           "\nNothing was changed.\n　\n";
  }
  return "図鑑データを削除できません\nでした：\n" + reason + "\n— " + where +
         "\n何も変更していません。\n　\n";
}

bool SaveNotice::tellOnce(engine::Node* parent, int langFlag) {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  if (!parent || !store->takeUntoldFailure()) return false;
  show(parent, failureText(*store, langFlag));
  return true;
}

void SaveNotice::show(engine::Node* parent, const std::string& text, engine::Ref* target,
                      engine::SEL_NodeHandler okAction) {
  if (!parent) return;
  const float width = engine::Director::getInstance()->getWinSize().width;
  FSAlertLayer* alert =
      FSAlertLayer::create(text.c_str(), layout::fontSize(width, kFontNotice), 0, target, okAction);
  if (alert) parent->addChild(alert, FSAlertLayer::kOrder, FSAlertLayer::kOrder);
}
