#include "Title/Source/Game/Sound/SoundStandIn.h"

namespace SoundStandIn {
Matrix44& ListenerMatrix() {
    static Matrix44 matrix = Matrix44::Identity();
    return matrix;
}
}  // namespace SoundStandIn

void SoundManagerGameHooks::SetListenerMatrix(const Matrix44& matrix) {
    SoundStandIn::ListenerMatrix() = matrix;
    GameCallLog::Add("SoundManager", "SetListenerMatrix");
}
const Matrix44& SoundManagerGameHooks::GetListenerMatrix() { return SoundStandIn::ListenerMatrix(); }
