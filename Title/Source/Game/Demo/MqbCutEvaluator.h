#pragma once
// Answers, for one cut of an opened timeline, which track animates a resource at a frame and
// where the resource is once its keys, noise and parent groups are applied, and where the cut-scene
// camera is and looks. The game takes part through the reader's callbacks: a parent transform for
// resources it moves and a float override for the camera's value.
//
// A small value object that owns nothing, valid while the reader is. Every query walks the cut's
// tracks (or one group's list) linearly; parent chains stop after as many steps as the cut has
// groups, so a cyclic chain in a file ends.
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Demo/MqbKeyTracks.h"
#include "Title/Source/Game/Demo/MqbReader.h"

namespace ZKUT {
class PODVectorBase;
}

struct MqbMatrixSample {
    Matrix44 matrix;
    const MqbTrack* track = nullptr;
    float localFrame = 0;
};

class MqbCutEvaluator {
public:
    void Init(const MqbReader* reader, zk_int32 cutIndex, MqbParentTransformCallback callback, void* context);
    void SetFloatOverride(MqbFloatOverrideCallback callback, void* context) {
        m_floatOverride = callback;
        m_floatOverrideContext = context;
    }
    const MqbCut* GetCut() const { return m_cut; }

    // The source frame of the track's keys for a sequence frame.
    float GetTrackLocalFrame(float frame, const MqbTrack* track) const;
    // type 0 and id -1 match every resource; frames are sequence frames.
    const MqbTrack* FindActiveTrack(zk_int32 type, zk_int32 id, float frame, bool fallback) const;
    zk_int32 GetGroupTrackCount(zk_int32 group) const;
    // Empties the list (pointer-sized elements), then appends the group's tracks; the count appended.
    zk_int32 CollectGroupTracks(zk_int32 group, ZKUT::PODVectorBase* list) const;
    const MqbTrack* FindTrackAt(const ZKUT::PODVectorBase& list, float frame, bool fallback) const;
    const MqbTrack* FindTrackAt(const MqbTrack* const* tracks, zk_int32 count, float frame, bool fallback) const;
    // frame within the cut.
    const MqbTrack* FindGroupTrackAt(const MqbTrack* track, float frame) const;

    bool SampleTransform(float frame, const MqbTrack* track, const MqbKeyBlock* block,
                         MqbTransformSample* sample) const;
    bool SampleTransformMatrix(float frame, const MqbTrack* track, const MqbKeyBlock* block,
                               MqbTransformSample* sample, Matrix44* matrix) const;
    // out = in transformed by each ancestor's callback and keyed transform, nearest first; out may
    // be in. False (out untouched) before version 130 or for a null track.
    bool ApplyParentChain(Matrix44* out, Vector4* scale, const Matrix44& in, const MqbTrack* track,
                          float frame) const;
    // frame within the cut.
    bool SampleCamera(float frame, MqbTransformSample* sample) const;
    bool SampleResourceEuler(const MqbTrack* track, float frame, MqbTransformSample* sample) const;
    bool SampleResourceMatrix(const MqbTrack* track, float frame, MqbMatrixSample* out) const;

    // Rz(roll) times the inverse of the left-handed look-at view from eye towards target, up (0, 1, 0).
    static Matrix44 BuildRolledLookAt(const Vector4& eye, const Vector4& target, float roll);
    // The constant turning the camera's look-at frame into the cut-scene camera's axes, computed
    // once at module registration (RegisterTitleDemoModule).
    static const Matrix44& GetAxisMatrix();
    static void ComputeAxisMatrix();

    // The parent transform the reader's callback gives the resource at the frame; false without
    // a callback or an answer.
    bool ParentTransform(Matrix44* out, float localFrame, const MqbResource* resource) const;

private:
    const MqbResource* ResourceOf(const MqbTrack* track) const;
    bool ComposeEulerWithParents(MqbTransformSample* out, const MqbTransformSample& in, const MqbTrack* track,
                                 float frame) const;
    bool ComposeMatrixWithParents(MqbTransformSample* out, Matrix44* outMatrix, const MqbTransformSample& in,
                                  const Matrix44& inMatrix, const MqbTrack* track, float frame) const;

    const MqbReader* m_reader = nullptr;
    const MqbCut* m_cut = nullptr;
    zk_int32 m_cutIndex = -1;
    void* m_parentTransformContext = nullptr;
    void* m_floatOverrideContext = nullptr;
    MqbParentTransformCallback m_parentTransform = nullptr;
    MqbFloatOverrideCallback m_floatOverride = nullptr;
};
