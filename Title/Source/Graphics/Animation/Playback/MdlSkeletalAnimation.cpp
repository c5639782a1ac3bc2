/*
 * Empty defaults, so an implementation overrides only what it needs.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"

void MdlSkeletalAnimation::Unbind() {}

void MdlSkeletalAnimation::SetMirrorSkeleton(MdlMirroredSkeleton*) {}
