// The ranking board's reader under libFuzzer. What the reader accepts whole
// is exactly what the writer writes; and whatever a file holds, the board it
// salvages is written in a form the reader accepts whole and reads back the
// same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "progress/RankingBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ranking::Board accepted;
  if (ranking::parse(text, &accepted)) {
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      lf += text[i];
    }
    if (ranking::toText(accepted) != lf) {
      std::fprintf(stderr, "accepted, but written otherwise\n");
      std::abort();
    }
  }
  ranking::Board salvaged;
  ranking::salvage(text, &salvaged);
  const std::string written = ranking::toText(salvaged);
  ranking::Board back;
  if (!ranking::parse(written, &back) || ranking::toText(back) != written) {
    std::fprintf(stderr, "salvaged, but what it wrote does not read back:\n%s\n", written.c_str());
    std::abort();
  }
  return 0;
}
