/*
 * Gives checked access to a ProfileImage's setting pairs and buttons. An out-of-range pair index
 * reads as a shared empty text or is ignored on write; an out-of-range button index gives nullptr.
 */
#include "model/ProfileImage.h"

namespace tarvex {
namespace {
// The getters return references, so the empty text they give for a bad index must outlive any
// caller.
const std::u16string kEmpty;
bool PairInRange(int index) {
    return index >= 0 && index < ProfileImage::kPairCount;
}
}  // namespace

const std::u16string& ProfileImage::PairName(int index) const {
    return PairInRange(index) ? pairs[static_cast<size_t>(index)].name : kEmpty;
}

const std::u16string& ProfileImage::PairValue(int index) const {
    return PairInRange(index) ? pairs[static_cast<size_t>(index)].value : kEmpty;
}

void ProfileImage::SetPairValue(int index, std::u16string value) {
    if (PairInRange(index)) {
        pairs[static_cast<size_t>(index)].value = std::move(value);
    }
}

KeyAssignment* ProfileImage::Key(int index) {
    return index >= 0 && index < kKeyCount ? &keys[static_cast<size_t>(index)] : nullptr;
}

const KeyAssignment* ProfileImage::Key(int index) const {
    return index >= 0 && index < kKeyCount ? &keys[static_cast<size_t>(index)] : nullptr;
}

}  // namespace tarvex
