#include "engine/scene_dump.h"

#include <algorithm>
#include <cstdio>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

namespace {

void walk(const Node* n, int depth, const std::function<void(const DumpedNode&)>& visit) {
  DumpedNode d;
  d.node = n;
  d.tag = n->getTag();
  d.depth = depth;
  d.visible = n->isVisibleInTree();
  d.opacity = static_cast<int>(n->getOpacity());
  const Size size = n->getContentSize();
  const Vec2 corners[4] = {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({size.width, 0}),
                           n->convertToWorldSpace({0, size.height}),
                           n->convertToWorldSpace({size.width, size.height})};
  d.minX = d.maxX = corners[0].x;
  d.minY = d.maxY = corners[0].y;
  for (const Vec2& c : corners) {
    d.minX = std::min(d.minX, c.x);
    d.maxX = std::max(d.maxX, c.x);
    d.minY = std::min(d.minY, c.y);
    d.maxY = std::max(d.maxY, c.y);
  }
  if (auto* l = dynamic_cast<const Label*>(n)) {
    d.kind = "label";
    d.text = l->getString();
  } else if (auto* s = dynamic_cast<const Sprite*>(n)) {
    d.kind = "sprite";
    d.file = s->getFileName();
  } else if (auto* ns = dynamic_cast<const NineSliceSprite*>(n)) {
    d.kind = "nineslice";
    d.file = ns->getFileName();
  }
  visit(d);
  for (const Node* c : n->getChildren()) walk(c, depth + 1, visit);
}

void appendEscaped(std::string& out, const std::string& s) {
  for (const char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

void walkScene(const Node* root, const std::function<void(const DumpedNode&)>& visit) {
  if (root) walk(root, 0, visit);
}

std::string sceneJson(const Node* root, const SceneJsonFrame& frame) {
  std::string out = "[";
  walkScene(root, [&](const DumpedNode& d) {
    if (frame.visibleOnly && !d.visible) return;
    const float centreY = (d.minY + d.maxY) * 0.5f;
    const double y =
        frame.topLeft ? (frame.height - centreY) * frame.scaleY : centreY * frame.scaleY;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"kind\":\"%s\",\"tag\":%d,\"depth\":%d,\"visible\":%s,\"opacity\":%d,"
                  "\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f",
                  d.kind, d.tag, d.depth, d.visible ? "true" : "false", d.opacity,
                  (d.minX + d.maxX) * 0.5 * frame.scaleX, y, (d.maxX - d.minX) * frame.scaleX,
                  (d.maxY - d.minY) * frame.scaleY);
    out += buf;
    if (!d.text.empty()) {
      out += ",\"text\":\"";
      appendEscaped(out, d.text);
      out += "\"";
    }
    if (!d.file.empty()) {
      out += ",\"file\":\"";
      appendEscaped(out, d.file);
      out += "\"";
    }
    out += "},";
  });
  if (out.back() == ',') out.pop_back();
  out += "]";
  return out;
}

bool sceneShowsText(const Node* root, const std::string& text) {
  bool found = false;
  walkScene(root, [&](const DumpedNode& d) {
    if (!found && d.visible && d.opacity > 0 && std::string(d.kind) == "label" &&
        d.text.find(text) != std::string::npos) {
      found = true;
    }
  });
  return found;
}

}  // namespace engine
