/*
 * Builders for MacroLocation values at stages 0, 1 and 2, each setting as many indices as its
 * stage uses and zeroing the rest, plus a readable text form.
 */
#pragma once

#include <string>

#include "input/MacroLibrary.h"

namespace tarvex::test {

inline MacroLocation L0(int i0) {
    return {0, i0, 0, 0};
}
inline MacroLocation L1(int i0, int i1) {
    return {1, i0, i1, 0};
}
inline MacroLocation L2(int i0, int i1, int i2) {
    return {2, i0, i1, i2};
}

// "stage:i0.i1.i2", for readable expectations.
inline std::string Text(const MacroLocation& l) {
    return std::to_string(l.stage) + ":" + std::to_string(l.index0) + "." +
           std::to_string(l.index1) + "." + std::to_string(l.index2);
}

}  // namespace tarvex::test
