/*
 * Holds one shared inputs pointer, null until set; the setter writes through the reference Inputs
 * returns and the getter reads it.
 */
#include "Title/Source/Game/Character/Action/ChrLanternStandIns.h"

namespace ChrLanternStandInsDetail {
ChrLanternInputs*& Inputs() {
    static ChrLanternInputs* inputs = nullptr;
    return inputs;
}
}  // namespace ChrLanternStandInsDetail

void SetChrLanternInputs(ChrLanternInputs* inputs) {
    ChrLanternStandInsDetail::Inputs() = inputs;
}

ChrLanternInputs* GetChrLanternInputs() {
    return ChrLanternStandInsDetail::Inputs();
}
