/*
 * Supplies do-nothing bodies for animations with nothing to unbind or mirror.
 */
#include "Title/Source/Graphics/Animation/MdlSkeletalAnimation.h"

void MdlSkeletalAnimation::Unbind() {}

void MdlSkeletalAnimation::SetMirrorSkeleton(MdlMirroredSkeleton*) {}
