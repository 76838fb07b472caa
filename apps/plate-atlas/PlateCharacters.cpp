/*
 * Filters the blank out of textMap, keeping table order, so 70 characters remain.
 */
#include "apps/plate-atlas/PlateCharacters.h"

#include <string>

namespace PlateAtlas {

std::u32string inkedCharacters() {
    std::u32string inked;
    for (char32_t c : textMap) {
        if (c != U' ') inked.push_back(c);
    }
    return inked;
}

}  // namespace PlateAtlas
