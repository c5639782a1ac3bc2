/*
 * Base for the mixer's inputs: it keeps a weight, a blend mode and a counted skeleton, and its
 * sampling methods report that they have nothing to give.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationControl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

// The weight starts at 1, so a control takes full part unless it is changed.
MdlAnimationControl::MdlAnimationControl(ZKKR::ZKAllocator* allocator, MdlSkeleton* skeleton, zk_uint8 blendMode)
    : m_allocator(allocator), m_weight(1.0f), m_userWord(0), m_skeleton(skeleton), m_blendMode(blendMode) {
    if (m_skeleton != nullptr) m_skeleton->AddRef();
}

MdlAnimationControl::~MdlAnimationControl() {
    if (m_skeleton != nullptr) m_skeleton->Unref();
}

void MdlAnimationControl::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

ZKRF::ZKRuntimeClass* MdlAnimationControl::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<MdlAnimationControl>(); }

void MdlAnimationControl::Update(zk_float32) {}

// Leaves the weights as passed in; the mixer passes zeros, so no bone is affected.
bool MdlAnimationControl::SamplePose(BoneTransform*, zk_float32*, bool) { return false; }

// On false, SampleMotionDelta skips the control.
bool MdlAnimationControl::GetMotionDelta(zk_float32, BoneTransform*, zk_float32*) { return false; }

bool MdlAnimationControl::GetMarkerTransform(zk_int32, BoneTransform*, bool) { return false; }

bool MdlAnimationControl::GetFloatTracks(zk_float32*, zk_int32) { return false; }

zk_int32 MdlAnimationControl::GetFloatTrackCount() { return 0; }
