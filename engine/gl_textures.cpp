#include "engine/gl_textures.h"

#include <GLES2/gl2.h>

#include "engine/log.h"

namespace engine {

namespace {

// Every pixel (all four bytes) the same as the first.
bool oneColour(const Image& img) {
  const std::size_t bytes = static_cast<std::size_t>(img.width) * img.height * 4;
  if (bytes < 8 || img.rgba.size() < bytes) return false;
  const unsigned char* p = img.rgba.data();
  for (std::size_t i = 4; i < bytes; i += 4) {
    if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2] || p[i + 3] != p[3]) return false;
  }
  return true;
}

}  // namespace

const GLTextures::Upload* GLTextures::find(const Texture* texture) const {
  auto it = resident_.find(const_cast<Texture*>(texture));
  return it == resident_.end() ? nullptr : &it->second;
}

unsigned GLTextures::nameOf(const Texture* texture) const {
  const Upload* up = find(texture);
  return up ? up->name : 0;
}

unsigned GLTextures::uploadedVersion(const Texture* texture) const {
  const Upload* up = find(texture);
  return up ? up->version : 0;
}

bool GLTextures::isOneTexel(const Texture* texture) const {
  const Upload* up = find(texture);
  return up && up->oneTexel;
}

bool GLTextures::usable(Texture* texture) {
  const Image& img = texture->image();
  const bool ok = img.width > 0 && img.height > 0 &&
                  img.rgba.size() >= static_cast<std::size_t>(img.width) * img.height * 4 &&
                  img.width <= maxSize_ && img.height <= maxSize_;
  if (!ok && refused_.insert(texture).second) {
    logError("GLRenderer: texture %s (%dx%d) cannot be drawn", texture->key().c_str(), img.width,
             img.height);
  }
  return ok;
}

// Only the rows that changed since the version GL has, as whole rows (GLES2
// has no row length for a narrower part).
bool GLTextures::uploadRows(Texture* texture, Upload& up) {
  int y0 = 0, y1 = 0;
  if (up.oneTexel || !texture->holdsPixels() || !texture->changedRowsSince(up.version, y0, y1)) {
    return false;
  }
  const Image& img = texture->image();
  const std::size_t row = static_cast<std::size_t>(img.width) * 4;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, img.width, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                  img.rgba.data() + row * static_cast<std::size_t>(y0));
  ++uploads_;
  ++rowUploads_;
  uploadedBytes_ += row * static_cast<std::size_t>(y1 - y0);
  up.version = texture->version();
  return true;
}

void GLTextures::upload(Texture* texture, Upload& up) {
  const Image& img = texture->image();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  up.oneTexel = oneTexel_ && oneColour(img);
  if (up.oneTexel) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    ++oneTexelUploads_;
    uploadedBytes_ += 4;
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    uploadedBytes_ += static_cast<std::uint64_t>(img.width) * img.height * 4;
  }
  ++uploads_;
  up.version = texture->version();
  // GL has its own copy now; a picture from a file reads it again if ever needed
  // (a lost context), so the two copies do not both stay for the whole run.
  texture->letPixelsGo();
}

bool GLTextures::makeResident(Texture* texture) {
  // Already up to date here: nothing to read (its pixels may have been let go).
  auto it = resident_.find(texture);
  if (it != resident_.end() && it->second.name != 0 && it->second.version == texture->version()) {
    return true;
  }
  if (!usable(texture)) return false;
  if (it == resident_.end()) {
    texture->retain();
    it = resident_.emplace(texture, Upload()).first;
  }
  Upload& up = it->second;
  const bool fresh = up.name == 0;
  if (fresh) {
    glGenTextures(1, &up.name);
    glBindTexture(GL_TEXTURE_2D, up.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping is also what lets GLES2 sample pictures of any size (no mipmaps).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, up.name);
    if (uploadRows(texture, up)) return true;
  }
  upload(texture, up);
  return true;
}

void GLTextures::releaseUnused(const Texture* keep) {
  for (auto it = resident_.begin(); it != resident_.end();) {
    Texture* t = it->first;
    if (t != keep && t->referenceCount() == 1) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = resident_.erase(it);
      refused_.erase(t);
      t->release();
    } else {
      ++it;
    }
  }
}

void GLTextures::forget() {
  for (auto& entry : resident_) entry.first->release();
  resident_.clear();
}

void GLTextures::destroy() {
  for (auto& entry : resident_) {
    if (entry.second.name) glDeleteTextures(1, &entry.second.name);
  }
  forget();
}

}  // namespace engine
