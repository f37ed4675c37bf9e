#include "encyclopedia/HumanDAT.h"

#include <cstring>

bool Person_compare(const HumanDAT& a, const HumanDAT& b) {
  return std::strcmp(a.reading, b.reading) < 0;
}

bool Person_jidai(const HumanDAT& a, const HumanDAT& b) {
  return a.birthYear > b.birthYear;
}
