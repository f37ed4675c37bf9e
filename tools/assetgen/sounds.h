// The sounds: a small synthesiser of plucked strings, drums and bells, and
// the MP3 encoder that writes them.
#pragma once

#include <string>

namespace assetgen {

// Writes every sound of the asset list into dir, and when webDir is not
// empty the web page's copies there; false after any failure.
bool writeSounds(const std::string& dir, const std::string& webDir = "");

}  // namespace assetgen
