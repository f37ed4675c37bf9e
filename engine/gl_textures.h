// The GL side of textures: which pictures this renderer has uploaded, under
// which GL name and at which version. Textures themselves know nothing of GL,
// so two renderers (or two contexts, one after a loss) never share a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/texture.h"

namespace engine {

class GLTextures {
 public:
  GLTextures() = default;
  GLTextures(const GLTextures&) = delete;
  GLTextures& operator=(const GLTextures&) = delete;

  // The largest side GL takes (GL_MAX_TEXTURE_SIZE).
  void setMaxSize(int side) { maxSize_ = side; }
  int maxSize() const { return maxSize_; }
  // On: a picture of one colour goes up as a single texel (every filtered
  // sample of it is that colour). Uploads keep the way they were made until
  // the picture changes.
  void setOneTexelPictures(bool on) { oneTexel_ = on; }

  // Uploads the texture if it is not up to date here (first use, or its
  // version changed); false (logged once) when it cannot be drawn. Leaves the
  // texture bound when it uploaded.
  bool makeResident(Texture* texture);
  // Its GL name here (0: not uploaded).
  unsigned nameOf(const Texture* texture) const;
  // The version last uploaded here (0: none).
  unsigned uploadedVersion(const Texture* texture) const;
  // Whether it went up as one texel.
  bool isOneTexel(const Texture* texture) const;
  // Textures only we still hold belong to nodes that are gone: free them
  // (never `keep`).
  void releaseUnused(const Texture* keep);
  // The context is gone: drop the names without deleting them.
  void forget();
  // Deletes every name (the context current), then forgets.
  void destroy();

  std::size_t residentCount() const { return resident_.size(); }
  // Pictures uploaded as one texel since the start.
  int oneTexelUploads() const { return oneTexelUploads_; }
  // Bytes of pixels handed to GL since the start.
  std::uint64_t uploadedBytes() const { return uploadedBytes_; }
  // Uploads (whole pictures) since the start.
  int uploads() const { return uploads_; }
  // Of those, the ones of only the rows that changed.
  int rowUploads() const { return rowUploads_; }

 private:
  struct Upload {
    unsigned name = 0;
    unsigned version = 0;
    bool oneTexel = false;
  };
  const Upload* find(const Texture* texture) const;
  bool usable(Texture* texture);
  void upload(Texture* texture, Upload& up);
  bool uploadRows(Texture* texture, Upload& up);

  int maxSize_ = 2048;
  bool oneTexel_ = true;
  int oneTexelUploads_ = 0;
  int uploads_ = 0;
  int rowUploads_ = 0;
  std::uint64_t uploadedBytes_ = 0;
  std::unordered_map<Texture*, Upload> resident_;  // retained while they hold our name
  std::unordered_set<const Texture*> refused_;     // too large or empty, logged once
};

}  // namespace engine
