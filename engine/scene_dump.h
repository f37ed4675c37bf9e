// The scene as an outside program reads it: every node with its kind, tag,
// text or picture and its box. The web page's test hook and the desktop
// program's script commands both read the scene through this one walk.
#pragma once

#include <functional>
#include <string>

#include "engine/types.h"

namespace engine {

class Node;

struct DumpedNode {
  const Node* node = nullptr;
  const char* kind = "node";  // "label", "sprite", "nineslice" or "node"
  int tag = 0;
  int depth = 0;         // 0 for the root
  bool visible = false;  // the node and every parent visible
  int opacity = 0;
  // Box in world pixels (origin at the lower left) around the node's content.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::string text;  // a label's
  std::string file;  // a sprite's or nine-slice's picture
};

// Parents before children, children in their list's order.
void walkScene(const Node* root, const std::function<void(const DumpedNode&)>& visit);

// How boxes are written: centre and size, multiplied by the scales; with
// topLeft, y counts down from `height` (the world's height), as a page does.
struct SceneJsonFrame {
  double scaleX = 1.0;
  double scaleY = 1.0;
  bool topLeft = false;
  float height = 0.f;
  bool visibleOnly = false;  // leave out nodes that are not visible
};

// A JSON array of objects: kind, tag, depth, visible, opacity, x, y (the
// centre), w, h, and text or file where there is one.
std::string sceneJson(const Node* root, const SceneJsonFrame& frame);

// Whether a visible label that is not fully transparent has `text` in it.
bool sceneShowsText(const Node* root, const std::string& text);

}  // namespace engine
