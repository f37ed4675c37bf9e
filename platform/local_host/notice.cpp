#include "platform/local_host/notice.h"

#include <algorithm>

#include "engine/engine.h"

namespace desktop {
namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr uint8_t kGroundOpacity = 150;
// The dialog frame's border, in picture pixels, kept whole at every size.
const engine::Rect kFrameInsets(40, 40, 240, 320);

}  // namespace

std::string breakAddress(const std::string& address, size_t maxChars) {
  if (maxChars < 8) maxChars = 8;
  std::string out;
  std::string rest = address;
  while (rest.size() > maxChars) {
    size_t cut = maxChars;
    // Cut after a separator in the second half of the line, else hard.
    for (size_t i = maxChars; i > maxChars / 2; --i) {
      const char c = rest[i - 1];
      if (c == '/' || c == '?' || c == '&' || c == '=') {
        cut = i;
        break;
      }
    }
    // Never inside a multi-byte character.
    while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
    out += rest.substr(0, cut) + "\n";
    rest = rest.substr(cut);
  }
  return out + rest;
}

engine::Node* showNotice(const std::string& text, const std::string& address) {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director ? director->getRunningScene() : nullptr;
  if (!scene) return nullptr;
  scene->removeChildByTag(kNoticeTag, true);

  const engine::Size win = director->getWinSize();
  const float w = win.width;
  // The size the status texts use, a little smaller, and never tiny on a
  // wide short window.
  const float fontSize = std::max(14.f, std::min(w, win.height * 0.75f) * 30 / 768);

  engine::Node* notice = engine::Node::create();
  notice->setPosition(w / 2, win.height * 0.16f);
  scene->addChild(notice, kNoticeTag, kNoticeTag);

  const float textWidth = w * 0.84f;
  std::string shown = text;
  if (!address.empty()) {
    // As many characters a line as the font really fits.
    const std::string sample = "https://www.example.com/details?id=";
    engine::Label* probe = engine::Label::create(sample, "", fontSize);
    const float perChar = probe->getContentSize().width / static_cast<float>(sample.size());
    const size_t fit = perChar > 0 ? static_cast<size_t>(textWidth * 0.96f / perChar) : 30;
    shown += "\n" + breakAddress(address, fit);
  }
  engine::Label* label = engine::Label::create(shown, "", fontSize);
  label->setDimensions({textWidth, 0});
  label->setHorizontalAlignment(engine::TextAlignment::Center);
  label->setColor(engine::Color3B::white());

  const engine::Size textSize = label->getContentSize();
  const float pad = fontSize * 1.2f;
  const float scale = std::max(0.25f, fontSize / 40);
  engine::NineSliceSprite* frame = engine::NineSliceSprite::create("MordalFrame.png", kFrameInsets);
  frame->setScale(scale);
  frame->setPreferredSize({std::max(textSize.width + 2 * pad, 240.f * scale) / scale,
                           std::max(textSize.height + 2 * pad, 120.f * scale) / scale});
  // The frame's own fill lets the screen show through; text over buttons
  // needs a darker ground.
  const engine::Size box = {frame->getPreferredSize().width * scale,
                            frame->getPreferredSize().height * scale};
  engine::Sprite* ground = engine::Sprite::create("100_black.png");
  ground->setScaleX((box.width - 40 * scale) / 100);
  ground->setScaleY((box.height - 40 * scale) / 100);
  ground->setOpacity(kGroundOpacity);
  notice->addChild(ground, 0);
  notice->addChild(frame, 1);
  notice->addChild(label, 2);

  // Opacity does not pass to children: each part fades itself, then the
  // notice goes.
  for (engine::Node* part : {static_cast<engine::Node*>(ground), static_cast<engine::Node*>(frame),
                             static_cast<engine::Node*>(label)}) {
    part->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kNoticeSeconds), engine::FadeOut::create(kFadeSeconds)}));
  }
  notice->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kNoticeSeconds + kFadeSeconds),
       engine::CallFunc::create([notice] { notice->removeFromParentAndCleanup(true); })}));
  return notice;
}

}  // namespace desktop
