// Pictures a scene draws, packed into one texture when the scene is built.
// Quads of different pictures in a row then share a texture, so the batcher
// draws them with one call, and the scene's first frame has them all at hand.
// While an atlas lives, sprites made from one of its pictures' files draw
// from it (see PictureAtlas::regionOf).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Texture;

class PictureAtlas : public Ref {
 public:
  // Pictures larger than this on a side get a texture of their own.
  static constexpr int kLargestPicture = 512;
  // The page's sides are powers of two up to this.
  static constexpr int kLargestPage = 2048;

  // Decodes the named pictures now and packs them into pages. A picture that
  // is missing, unreadable or too large is left out (it loads on its own).
  static PictureAtlas* create(const std::vector<std::string>& names, const std::string& key);
  ~PictureAtlas() override;
  PictureAtlas(const PictureAtlas&) = delete;
  PictureAtlas& operator=(const PictureAtlas&) = delete;

  // The picture's region on its page; null when it is not in this atlas.
  Texture* find(const std::string& name) const;
  const std::vector<Texture*>& pages() const { return pages_; }
  // Of every atlas alive, the newest holding `name`; null when none does.
  static Texture* regionOf(const std::string& name);

 private:
  PictureAtlas() = default;
  std::vector<Texture*> pages_;              // retained
  std::map<std::string, Texture*> regions_;  // retained
};

}  // namespace engine
