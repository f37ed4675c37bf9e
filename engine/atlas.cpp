#include "engine/atlas.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/texture.h"

namespace engine {

namespace {

constexpr int kGutter = 1;  // edge pixels repeated around each picture

// The atlases alive, oldest first. Not owned: each takes itself out.
std::vector<PictureAtlas*>& alive() {
  static std::vector<PictureAtlas*> atlases;
  return atlases;
}

struct Item {
  std::string name;
  Image image;
  int x = 0, y = 0;  // of the picture (inside its gutter) on the page
};

// Shelves, left to right and top to bottom, of items [from, end) in a page of
// w x h: the number that fit, in order.
std::size_t shelve(std::vector<Item>& items, std::size_t from, int w, int h) {
  int x = 0, y = 0, row = 0;
  std::size_t i = from;
  for (; i < items.size(); ++i) {
    const int iw = items[i].image.width + 2 * kGutter, ih = items[i].image.height + 2 * kGutter;
    if (x + iw > w) {
      x = 0;
      y += row;
      row = 0;
    }
    if (iw > w || y + ih > h) break;
    items[i].x = x + kGutter;
    items[i].y = y + kGutter;
    x += iw;
    row = std::max(row, ih);
  }
  return i - from;
}

}  // namespace

PictureAtlas* PictureAtlas::create(const std::vector<std::string>& names, const std::string& key) {
  auto* atlas = new PictureAtlas();
  atlas->autorelease();
  std::vector<Item> items;
  for (const std::string& name : names) {
    if (name.empty() ||
        std::any_of(items.begin(), items.end(), [&](const Item& it) { return it.name == name; })) {
      continue;
    }
    const std::string path = Assets::fullPath(name);
    int w = 0, h = 0;
    if (path.empty() || !readPNGSize(path, w, h) || w <= 0 || h <= 0 || w > kLargestPicture ||
        h > kLargestPicture) {
      continue;
    }
    Item item;
    item.name = name;
    if (!decodePNG(path, item.image)) continue;
    items.push_back(std::move(item));
  }
  // Tallest first: shelves waste least.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.image.height > b.image.height; });
  std::size_t done = 0;
  while (done < items.size()) {
    // The smallest page that takes all that is left (of two as large, the
    // squarer, then the wider), else the largest page.
    int pw = 0, ph = 0;
    auto better = [&pw, &ph](int w, int h) {
      if (pw == 0 || w * h != pw * ph) return pw == 0 || w * h < pw * ph;
      if (std::max(w, h) != std::max(pw, ph)) return std::max(w, h) < std::max(pw, ph);
      return w > pw;
    };
    for (int w = 64; w <= kLargestPage; w *= 2) {
      for (int h = 64; h <= kLargestPage; h *= 2) {
        if (better(w, h) && shelve(items, done, w, h) == items.size() - done) {
          pw = w;
          ph = h;
        }
      }
    }
    if (pw == 0) pw = ph = kLargestPage;
    const std::size_t fit = shelve(items, done, pw, ph);
    if (fit == 0) break;  // cannot happen: every item is at most kLargestPicture
    Image page;
    page.width = pw;
    page.height = ph;
    page.rgba.assign(static_cast<std::size_t>(pw) * ph * 4, 0);
    for (std::size_t i = done; i < done + fit; ++i) {
      copyWithGutter(page, items[i].image, items[i].x, items[i].y, kGutter);
    }
    Texture* texture = Texture::createWithImage(
        std::move(page),
        "<atlas " + key + " page " + std::to_string(atlas->pages_.size() + 1) + ">");
    texture->retain();
    atlas->pages_.push_back(texture);
    for (std::size_t i = done; i < done + fit; ++i) {
      Texture* region = Texture::createRegion(texture, items[i].x, items[i].y, items[i].image.width,
                                              items[i].image.height, items[i].name);
      region->retain();
      atlas->regions_[items[i].name] = region;
    }
    done += fit;
  }
  alive().push_back(atlas);
  return atlas;
}

PictureAtlas::~PictureAtlas() {
  auto& all = alive();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  for (auto& entry : regions_) entry.second->release();
  for (Texture* page : pages_) page->release();
}

Texture* PictureAtlas::find(const std::string& name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : it->second;
}

Texture* PictureAtlas::regionOf(const std::string& name) {
  const auto& all = alive();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (Texture* t = (*it)->find(name)) return t;
  }
  return nullptr;
}

}  // namespace engine
