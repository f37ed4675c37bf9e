// A short message over whatever screen is showing, in the dialogs' frame,
// that fades away by itself. It takes no touches.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace desktop {

constexpr int kNoticeTag = 1000000;     // also its draw order: above the dialogs
constexpr float kNoticeSeconds = 2.0f;  // fully shown, then a short fade

// Shows `text` on the running scene, replacing a notice still showing; an
// `address` goes on the lines after it, broken to fit. Returns the notice,
// or null without a running scene.
engine::Node* showNotice(const std::string& text, const std::string& address = std::string());

// An address cut into lines of at most `maxChars` characters, preferably
// after a "/", "?", "&" or "=" (it has no spaces to wrap at).
std::string breakAddress(const std::string& address, size_t maxChars);

}  // namespace desktop
