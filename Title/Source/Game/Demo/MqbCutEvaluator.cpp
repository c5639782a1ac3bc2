/*
 * Evaluates one cut of a cut-scene at a frame: it finds the track that applies, turns the frame
 * into the track's own source frame, samples its keys and noise, and composes the result with the
 * tracks above it. Init binds the reader and the cut that the queries share, and has to come
 * first. FindActiveTrack, CollectGroupTracks and FindTrackAt select tracks, the Sample methods
 * evaluate them, and ApplyParentChain carries a transform up through the parent groups. Matrices
 * act on row vectors, so in a product the left factor applies first and row 3 holds the
 * translation.
 */
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/PODVector.h"

namespace MqbCutEvaluatorDetail {

// Zero until RegisterTitleDemoModule computes it.
Matrix44 g_axisMatrix{};

// Takes w as 1 whatever p holds, so the translation is always added, and returns w as 0 like the
// other positions here.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    return {p.x * m.row[0].x + p.y * m.row[1].x + p.z * m.row[2].x + m.row[3].x,
            p.x * m.row[0].y + p.y * m.row[1].y + p.z * m.row[2].y + m.row[3].y,
            p.x * m.row[0].z + p.y * m.row[1].z + p.z * m.row[2].z + m.row[3].z, 0};
}

// Rows 0 to 2 without their fourth column and no translation: the rotation part of a transform.
// Row 3 stays (0, 0, 0, 1): the callers compose the result with a translation, which a zero w
// would drop.
Matrix44 RotationOnly(const Matrix44& m) {
    Matrix44 r = m;
    for (int i = 0; i < 3; ++i) r.row[i].w = 0;
    r.row[3] = {0, 0, 0, 1};
    return r;
}

// The search of FindActiveTrack over any sequence of tracks; accept filters them.
template <class TrackAt, class Accept>
const MqbTrack* Search(zk_int32 count, TrackAt trackAt, Accept accept, float f, bool fallback) {
    // One pass gathers three candidates: the covering track of lowest priority value, the track
    // with the earliest end among those already over, and the track that starts first. The strict
    // comparisons let the first track in the sequence win a tie.
    const MqbTrack* earliest = nullptr;
    const MqbTrack* firstEnded = nullptr;
    const MqbTrack* covering = nullptr;
    for (zk_int32 i = 0; i < count; ++i) {
        const MqbTrack* track = trackAt(i);
        if (track == nullptr || !accept(track)) continue;
        const float start = static_cast<float>(track->StartFrame());
        const float end = start + static_cast<float>(track->Length());
        if (earliest == nullptr || start < static_cast<float>(earliest->StartFrame())) earliest = track;
        if (f > end && (firstEnded == nullptr ||
                        end < static_cast<float>(firstEnded->StartFrame()) + static_cast<float>(firstEnded->Length())))
            firstEnded = track;
        // Both ends count as covered here. With tracks over 0 to 10 and 10 to 20, frame 10 lies in
        // both, and the priority or else the sequence order decides.
        if (start <= f && f <= end && (covering == nullptr || track->Priority() < covering->Priority()))
            covering = track;
    }
    if (covering != nullptr) return covering;
    if (!fallback) return nullptr;
    // Without a covering track the fallback prefers one that is already over; the earliest start
    // is used only when no accepted track has ended before f.
    return firstEnded != nullptr ? firstEnded : earliest;
}

// Half-open, unlike the test in Search: a track of start 0 and length 10 covers 9.5 but not 10, so
// of two adjoining tracks only one covers the shared frame.
bool Covers(const MqbTrack* track, float c) {
    const float start = static_cast<float>(track->StartFrame());
    return start <= c && c < start + static_cast<float>(track->Length());
}

}  // namespace MqbCutEvaluatorDetail

void MqbCutEvaluator::Init(const MqbReader* reader, zk_int32 cutIndex, MqbParentTransformCallback callback,
                           void* context) {
    m_reader = reader;
    m_cutIndex = cutIndex;
    // A null reader leaves the cut null as well, and the track searches test the cut before they
    // touch the reader.
    m_cut = reader != nullptr ? reader->GetCut(cutIndex) : nullptr;
    m_parentTransform = callback;
    m_parentTransformContext = context;
    // Binding a cut drops the float override, so one that should apply to this cut has to be set
    // after Init.
    m_floatOverride = nullptr;
    m_floatOverrideContext = nullptr;
}

const MqbResource* MqbCutEvaluator::ResourceOf(const MqbTrack* track) const {
    return m_reader->GetTrackResource(track);
}

// f counts on the same timeline as the track's start, not from the start of the cut. With start
// 100, length 50 and source start 10, frame 105 gives 15, and any frame before 100 gives 10.
float MqbCutEvaluator::GetTrackLocalFrame(float f, const MqbTrack* track) const {
    const float start = static_cast<float>(track->StartFrame());
    const float length = static_cast<float>(track->Length());
    const float first = static_cast<float>(track->SourceStart());
    if (f < start) return first;
    // From the track's end on, its last whole frame is held: start 100 and length 50 turn frame
    // 200 into 149.
    if (f >= start + length) f = start + length - 1.0f;
    const float local = f - start + first;
    const float sourceLength = static_cast<float>(track->SourceLength());
    const float sourceEnd = first + sourceLength;
    if (track->EndMode() == 0) {
        // End mode 0 holds the last source frame when the track outlasts its source. Source start
        // 10 and source length 20 end at 30, so a local frame of 50 becomes 29.
        if (local >= sourceEnd) return sourceEnd - 1.0f;
    } else if (track->EndMode() == 1) {
        if (local >= sourceEnd) return std::fmod(local, sourceLength) + first;
    }
    return local;
}

const MqbTrack* MqbCutEvaluator::FindActiveTrack(zk_int32 type, zk_int32 id, float f, bool fallback) const {
    if (m_cut == nullptr) return nullptr;
    return MqbCutEvaluatorDetail::Search(
        m_cut->TrackCount(), [&](zk_int32 i) { return m_reader->GetTrack(m_cut, m_cutIndex, i); },
        [&](const MqbTrack* track) {
            // Type 0 stands for any type and a negative id for any id. With both open the track is
            // accepted before its resource is looked up, so a track without a resource can be
            // found too; any narrower search rejects it.
            if (type == 0 && id < 0) return true;
            const MqbResource* resource = ResourceOf(track);
            if (resource == nullptr) return false;
            if (type != 0 && resource->Type() != type) return false;
            return id < 0 || resource->Id() == id;
        },
        f, fallback);
}

zk_int32 MqbCutEvaluator::GetGroupTrackCount(zk_int32 group) const {
    if (m_cut == nullptr) return 0;
    const MqbTrackGroup* g = m_reader->GetTrackGroup(m_cut, group);
    return g != nullptr ? g->TrackCount() : 0;
}

// Fills the list with the group's track pointers as raw bytes, the layout the list form of
// FindTrackAt reads back. The list is emptied first, so old entries are gone when the group is
// missing or has no tracks, and a failed resize also ends with an empty list and 0.
zk_int32 MqbCutEvaluator::CollectGroupTracks(zk_int32 group, ZKUT::PODVectorBase* list) const {
    list->TryResize(0);
    const zk_int32 count = GetGroupTrackCount(group);
    if (count == 0) return 0;
    if (!list->TryResize(sizeof(const MqbTrack*) * static_cast<zk_size_t>(count))) {
        list->TryResize(0);
        return 0;
    }
    const MqbTrackGroup* g = m_reader->GetTrackGroup(m_cut, group);
    for (zk_int32 i = 0; i < count; ++i) {
        const MqbTrack* track = m_reader->GetGroupTrack(g, i);
        std::memcpy(list->GetBegin() + sizeof(track) * static_cast<zk_size_t>(i), &track, sizeof(track));
    }
    return count;
}

const MqbTrack* MqbCutEvaluator::FindTrackAt(const ZKUT::PODVectorBase& list, float f, bool fallback) const {
    // The count comes from the byte size alone, so the list must hold nothing but track pointers:
    // 24 bytes with 8-byte pointers are three tracks.
    const zk_size_t count = list.GetByteSize() / sizeof(const MqbTrack*);
    return MqbCutEvaluatorDetail::Search(
        static_cast<zk_int32>(count),
        [&](zk_int32 i) {
            const MqbTrack* track;
            // Copying the bytes reads the pointer without assuming that the list's storage is
            // aligned for one.
            std::memcpy(&track, list.GetBegin() + sizeof(track) * static_cast<zk_size_t>(i), sizeof(track));
            return track;
        },
        [](const MqbTrack*) { return true; }, f, fallback);
}

const MqbTrack* MqbCutEvaluator::FindTrackAt(const MqbTrack* const* tracks, zk_int32 count, float f,
                                             bool fallback) const {
    return MqbCutEvaluatorDetail::Search(
        count, [&](zk_int32 i) { return tracks[i]; }, [](const MqbTrack*) { return true; }, f, fallback);
}

// Here f counts from the start of the cut. The search begins at the track's parent group and
// follows the NextGroup links until a group has a member covering the frame; the first such member
// is taken, without regard to priority and without a fallback.
const MqbTrack* MqbCutEvaluator::FindGroupTrackAt(const MqbTrack* track, float f) const {
    if (track == nullptr || m_cut == nullptr || m_reader->GetVersion() < 130 || track->ParentGroup() < 0)
        return nullptr;
    const float c = static_cast<float>(m_cut->StartFrame()) + f;
    if (!MqbCutEvaluatorDetail::Covers(track, c)) return nullptr;
    zk_int32 g = track->ParentGroup();
    // A chain longer than the cut's groups has a cycle.
    for (zk_int32 step = 0; g >= 0 && step < m_cut->GroupCount(); ++step) {
        const MqbTrackGroup* group = m_reader->GetTrackGroup(m_cut, g);
        if (group == nullptr) return nullptr;
        for (zk_int32 i = 0; i < group->TrackCount(); ++i) {
            const MqbTrack* member = m_reader->GetGroupTrack(group, i);
            if (MqbCutEvaluatorDetail::Covers(member, c)) return member;
        }
        g = group->NextGroup();
    }
    return nullptr;
}

// Asks the callback for a resource's parent matrix. On false, out is untouched, so callers can
// skip the parent step altogether.
bool MqbCutEvaluator::ParentTransform(Matrix44* out, float localFrame, const MqbResource* resource) const {
    if (m_parentTransform == nullptr || resource == nullptr) return false;
    alignas(16) float buffer[16] = {};
    const float* m = m_parentTransform(buffer, localFrame, resource, m_parentTransformContext);
    if (m == nullptr) return false;
    // Reads through the returned pointer, not the buffer, because the callback may answer with
    // storage of its own. The 16 values are taken row by row, which puts the translation at
    // elements 12 to 14.
    for (int r = 0; r < 4; ++r) out->row[r] = {m[4 * r], m[4 * r + 1], m[4 * r + 2], m[4 * r + 3]};
    return true;
}

// Samples a track with its rotation as Euler angles. The sample is reset and given its track
// before anything can fail, so after false it may be only partly filled and must not be used as a
// pose.
bool MqbCutEvaluator::SampleTransform(float f, const MqbTrack* track, const MqbKeyBlock* block,
                                      MqbTransformSample* sample) const {
    sample->Reset();
    sample->track = track;
    if (track == nullptr || block == nullptr) return false;
    const float local = GetTrackLocalFrame(f, track);
    const MqbKeyTracks keys(*m_reader);
    if (!keys.EvaluateTransformKeys(block, local, TransformKeyProvider(*m_reader, block), &sample->position,
                                    &sample->rotation, &sample->scale))
        return false;
    if (!keys.EvaluateTransformNoise(block, local, &sample->positionNoise, &sample->rotationNoise)) return false;
    const MqbResource* resource = ResourceOf(track);
    Matrix44 m;
    if (ParentTransform(&m, local, resource)) {
        const Vector4 angles = MqbKeyTracks::MatrixToEuler(m);
        // The parent's translation and angles are added component by component;
        // SampleTransformMatrix multiplies the rotations instead.
        sample->position = {sample->position.x + m.row[3].x, sample->position.y + m.row[3].y,
                            sample->position.z + m.row[3].z, 0};
        sample->rotation = {sample->rotation.x + angles.x, sample->rotation.y + angles.y,
                            sample->rotation.z + angles.z, 0};
    }
    // The override replaces the float keys only for a resource whose id is not -1; otherwise the
    // keys supply the value.
    if (m_floatOverride != nullptr && resource != nullptr && resource->Id() != -1) {
        sample->floatValue = m_floatOverride(local, resource, m_floatOverrideContext);
    } else {
        keys.EvaluateFloatKeys(block, local, &sample->floatValue);
    }
    return true;
}

bool MqbCutEvaluator::SampleTransformMatrix(float f, const MqbTrack* track, const MqbKeyBlock* block,
                                            MqbTransformSample* sample, Matrix44* matrix) const {
    sample->Reset();
    sample->track = track;
    if (track == nullptr || block == nullptr) return false;
    const float local = GetTrackLocalFrame(f, track);
    const MqbKeyTracks keys(*m_reader);
    if (!keys.EvaluateTransformKeysMatrix(block, local, TransformKeyProvider(*m_reader, block), &sample->position,
                                          matrix, &sample->scale))
        return false;
    if (!keys.EvaluateTransformNoise(block, local, &sample->positionNoise, &sample->rotationNoise)) return false;
    const MqbResource* resource = ResourceOf(track);
    Matrix44 m;
    if (ParentTransform(&m, local, resource)) {
        sample->position = {sample->position.x + m.row[3].x, sample->position.y + m.row[3].y,
                            sample->position.z + m.row[3].z, 0};
        // The parent's translation was already added to the position, so only its rotation goes
        // into the matrix.
        const Matrix44 rotation = MqbCutEvaluatorDetail::RotationOnly(m);
        *matrix = matrix->Multiply(&rotation);
    }
    if (m_floatOverride != nullptr && resource != nullptr && resource->Id() != -1) {
        sample->floatValue = m_floatOverride(local, resource, m_floatOverrideContext);
    } else {
        keys.EvaluateFloatKeys(block, local, &sample->floatValue);
    }
    return true;
}

// Carries a transform and its scale up through the parent tracks. False means there was nothing to
// work with (no cut, no track or a reader version below 130), and out and scale then keep their
// values. True is also returned when the track has no parent, with the input passed through
// unchanged.
bool MqbCutEvaluator::ApplyParentChain(Matrix44* out, Vector4* scale, const Matrix44& in, const MqbTrack* track,
                                       float f) const {
    if (m_cut == nullptr || m_reader->GetVersion() < 130 || track == nullptr) return false;
    const zk_int32 groups = m_cut->GroupCount();
    const MqbKeyTracks keys(*m_reader);
    // All work is done on local copies and written back at the end, since callers pass the same
    // matrix as in and out.
    Matrix44 s = in;
    Vector4 accumulated = *scale;
    // Each level moves to another group: more levels than groups means a cycle.
    for (zk_int32 level = 0; level < groups; ++level) {
        zk_int32 g = track->ParentGroup();
        if (m_reader->GetVersion() >= 144) {
            // From version 144 on, groups without tracks are passed over through their NextGroup
            // link. The step limit ends the walk if such links form a circle.
            for (zk_int32 step = 0; step < groups; ++step) {
                const MqbTrackGroup* group = m_reader->GetTrackGroup(m_cut, g);
                if (group == nullptr || group->TrackCount() != 0) break;
                g = group->NextGroup();
            }
        }
        const MqbTrackGroup* group = g >= 0 ? m_reader->GetTrackGroup(m_cut, g) : nullptr;
        if (group == nullptr) break;
        // The fallback is on, so a parent is still found at a frame none of the group's tracks
        // covers; GetTrackLocalFrame then holds that parent at one of its ends.
        const MqbTrack* parent = MqbCutEvaluatorDetail::Search(
            group->TrackCount(), [&](zk_int32 i) { return m_reader->GetGroupTrack(group, i); },
            [](const MqbTrack*) { return true; }, f, true);
        if (parent == nullptr) break;
        const float local = GetTrackLocalFrame(f, parent);
        const MqbResource* resource = ResourceOf(parent);
        Matrix44 callback;
        // Only resources of type 1 or 265 take a callback matrix here. It is multiplied in before
        // the parent's own keys, so it acts between the child and the parent's transform.
        if (resource != nullptr && (resource->Type() == 1 || resource->Type() == 265) &&
            ParentTransform(&callback, local, resource))
            s = s.Multiply(&callback);
        const MqbKeyBlock* block = m_reader->GetKeyBlock(parent);
        Vector4 position, positionNoise, rotationNoise, parentScale = {1, 1, 1, 0};
        Matrix44 rotation;
        if (keys.EvaluateTransformKeysMatrix(block, local, TransformKeyProvider(*m_reader, block), &position,
                                             &rotation, &parentScale)) {
            keys.EvaluateTransformNoise(block, local, &positionNoise, &rotationNoise);
            const Matrix44 transform = MqbKeyTracks::ComposeTransform(position, positionNoise, rotation, rotationNoise);
            s = s.Multiply(&transform);
        }
        // Scale is gathered apart from the matrix, so a parent's scale never stretches the child's
        // offset. A child scale of 2 under a parent scale of 3 comes out as 6.
        accumulated = {accumulated.x * parentScale.x, accumulated.y * parentScale.y, accumulated.z * parentScale.z,
                       accumulated.w};
        // The parent becomes the child of the next round, which continues from that track's own
        // parent group.
        track = parent;
    }
    *out = s;
    *scale = accumulated;
    return true;
}

bool MqbCutEvaluator::ComposeEulerWithParents(MqbTransformSample* out, const MqbTransformSample& in,
                                              const MqbTrack* track, float f) const {
    // Everything needed from in is composed before out is written, because SampleResourceEuler
    // passes one sample as both.
    Matrix44 w = MqbKeyTracks::ComposeEulerTransform(in.position, in.positionNoise, in.rotation, in.rotationNoise);
    Vector4 scale = in.scale;
    if (!ApplyParentChain(&w, &scale, w, track, f)) return false;
    const MqbTransformSample copy = in;
    *out = copy;
    out->position = {w.row[3].x, w.row[3].y, w.row[3].z, 0};
    out->rotation = MqbKeyTracks::MatrixToEuler(w);
    // The rotation noise is already part of w and so of the new angles; keeping it would turn the
    // result twice.
    out->rotationNoise = {0, 0, 0, 0};
    out->scale = scale;
    return true;
}

bool MqbCutEvaluator::ComposeMatrixWithParents(MqbTransformSample* out, Matrix44* outMatrix,
                                               const MqbTransformSample& in, const Matrix44& inMatrix,
                                               const MqbTrack* track, float f) const {
    // Same scheme as the Euler form, but the rotation stays a matrix and is never converted to
    // angles. outMatrix may be the same object as inMatrix, which is read here before it is
    // overwritten.
    Matrix44 w = MqbKeyTracks::ComposeTransform(in.position, in.positionNoise, inMatrix, in.rotationNoise);
    Vector4 scale = in.scale;
    if (!ApplyParentChain(&w, &scale, w, track, f)) return false;
    const MqbTransformSample copy = in;
    *out = copy;
    *outMatrix = MqbCutEvaluatorDetail::RotationOnly(w);
    out->position = {w.row[3].x, w.row[3].y, w.row[3].z, 0};
    out->rotationNoise = {0, 0, 0, 0};
    out->scale = scale;
    return true;
}

// Here f counts from the start of the cut: in a cut starting at 300, f 12 means frame 312. A track
// that does not cover that frame gives false, with no holding at its ends. Once it is covered the
// result is true, whether or not the keys could be evaluated.
bool MqbCutEvaluator::SampleResourceEuler(const MqbTrack* track, float f, MqbTransformSample* sample) const {
    sample->Reset();
    if (track == nullptr || m_cut == nullptr) return false;
    const float c = static_cast<float>(m_cut->StartFrame()) + f;
    if (!MqbCutEvaluatorDetail::Covers(track, c)) return false;
    sample->track = track;
    sample->localFrame = GetTrackLocalFrame(c, track);
    const MqbKeyBlock* block = m_reader->GetKeyBlock(track);
    const MqbKeyTracks keys(*m_reader);
    keys.EvaluateTransformKeys(block, sample->localFrame, TransformKeyProvider(*m_reader, block), &sample->position,
                               &sample->rotation, &sample->scale);
    keys.EvaluateTransformNoise(block, sample->localFrame, &sample->positionNoise, &sample->rotationNoise);
    if (m_reader->GetVersion() >= 130) ComposeEulerWithParents(sample, *sample, track, c);
    return true;
}

bool MqbCutEvaluator::SampleResourceMatrix(const MqbTrack* track, float f, MqbMatrixSample* out) const {
    MqbTransformSample sample;
    if (m_reader == nullptr) return false;
    // From version 147 on the rotation is carried as a matrix through the parents; older data goes
    // through Euler angles. In both branches out is written only after the track is known to cover
    // the frame.
    if (m_reader->GetVersion() >= 147) {
        if (track == nullptr || m_cut == nullptr) return false;
        const float c = static_cast<float>(m_cut->StartFrame()) + f;
        if (!MqbCutEvaluatorDetail::Covers(track, c)) return false;
        sample.track = track;
        sample.localFrame = GetTrackLocalFrame(c, track);
        const MqbKeyBlock* block = m_reader->GetKeyBlock(track);
        const MqbKeyTracks keys(*m_reader);
        Matrix44 r = Matrix44::Identity();
        keys.EvaluateTransformKeysMatrix(block, sample.localFrame, TransformKeyProvider(*m_reader, block),
                                         &sample.position, &r, &sample.scale);
        keys.EvaluateTransformNoise(block, sample.localFrame, &sample.positionNoise, &sample.rotationNoise);
        ComposeMatrixWithParents(&sample, &r, sample, r, track, c);
        out->matrix = MqbKeyTracks::ComposeTransform(sample.position, sample.positionNoise, r, sample.rotationNoise);
    } else {
        if (!SampleResourceEuler(track, f, &sample)) return false;
        out->matrix = MqbKeyTracks::ComposeEulerTransform(sample.position, sample.positionNoise, sample.rotation,
                                                          sample.rotationNoise);
    }
    out->track = sample.track;
    out->localFrame = sample.localFrame;
    Matrix44 diag = Matrix44::Identity();
    diag.row[0].x = sample.scale.x;
    diag.row[1].y = sample.scale.y;
    diag.row[2].z = sample.scale.z;
    // The scale stands on the left, so it acts along the object's own axes and leaves the
    // translation alone: with scale 2 and translation 5, a point at x 1 lands at 7 when there is
    // no rotation.
    out->matrix = diag.Multiply(&out->matrix);
    return true;
}

// Builds the world matrix of a viewer at eye facing target. LookAt takes a direction rather than a
// point, hence the subtraction.
Matrix44 MqbCutEvaluator::BuildRolledLookAt(const Vector4& eye, const Vector4& target, float roll) {
    const Vector4 direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z, 0};
    const Vector4 up = {0, 1, 0, 0};
    Matrix44 v;
    Matrix44::LookAt(&v, &eye, &direction, &up);
    // The inverse of a view: its columns as rows, the eye as row 3.
    Matrix44 w;
    w.row[0] = {v.row[0].x, v.row[1].x, v.row[2].x, 0};
    w.row[1] = {v.row[0].y, v.row[1].y, v.row[2].y, 0};
    w.row[2] = {v.row[0].z, v.row[1].z, v.row[2].z, 0};
    w.row[3] = {eye.x, eye.y, eye.z, 1};
    // The roll is the left factor, so it turns about the viewer's own z axis before the look-at
    // places it, and the eye does not move.
    return MqbKeyTracks::EulerToMatrix({0, 0, roll, 0}).Multiply(&w);
}

// Sets the fixed change of axes, a view from the origin down -y with +z as up. It must run before
// SampleCamera handles a camera with a target, since a zero matrix would wipe out both look-at
// products.
void MqbCutEvaluator::ComputeAxisMatrix() {
    const Vector4 eye = {0, 0, 0, 1};
    const Vector4 direction = {0, -1, 0, 0};
    const Vector4 up = {0, 0, 1, 1};
    Matrix44::LookAt(&MqbCutEvaluatorDetail::g_axisMatrix, &eye, &direction, &up);
}

const Matrix44& MqbCutEvaluator::GetAxisMatrix() { return MqbCutEvaluatorDetail::g_axisMatrix; }

bool MqbCutEvaluator::SampleCamera(float f, MqbTransformSample* sample) const {
    using namespace MqbCutEvaluatorDetail;
    if (m_cut == nullptr) return false;
    const float c = static_cast<float>(m_cut->StartFrame()) + f;
    // Takes a type 3 track of any id. The fallback keeps a camera in force at frames between or
    // beyond the tracks.
    const MqbTrack* track = FindActiveTrack(3, -1, c, true);
    const MqbKeyBlock* block = m_reader->GetKeyBlock(track);
    if (track == nullptr || block == nullptr) return false;
    // The target path needs both the flag and at least one target key; a flagged block without
    // keys is treated as a plain camera with its own rotation.
    if ((block->Flags() & MqbKeyBlock::kTargetMode) == 0 || block->TargetKeyCount() == 0) {
        Matrix44 r;
        if (!SampleTransformMatrix(c, track, block, sample, &r)) return false;
        Matrix44 w = MqbKeyTracks::ComposeTransform(sample->position, sample->positionNoise, r, sample->rotationNoise);
        // The result may be ignored: when the chain does not apply, w keeps the camera's own
        // transform, which is then used as it is.
        ApplyParentChain(&w, &sample->scale, w, track, c);
        sample->position = {w.row[3].x, w.row[3].y, w.row[3].z, 0};
        sample->rotation = MqbKeyTracks::MatrixToEuler(w);
        return true;
    }
    if (!SampleTransform(c, track, block, sample)) return false;
    // Starting from the identity yields the parents' transform alone, so the eye and the target
    // can both be moved by the same matrix. The scale gathered on the way is discarded.
    Matrix44 p = Matrix44::Identity();
    Vector4 scratch = {1, 1, 1, 0};
    ApplyParentChain(&p, &scratch, p, track, c);
    const Vector4 eye = TransformPoint(sample->position, p);
    sample->position = eye;
    const float local = GetTrackLocalFrame(c, track);
    const MqbKeyTracks keys(*m_reader);
    Vector4 targetPosition, targetScale;
    Matrix44 targetRotation;
    if (!keys.EvaluateTransformKeysMatrix(block, local, TargetTransformKeyProvider(*m_reader, block), &targetPosition,
                                          &targetRotation, &targetScale))
        return false;
    const Vector4 target = TransformPoint(targetPosition, p);
    Vector4 n, unused;
    keys.EvaluateTargetNoise(block, local, &n, &unused);
    // With a target, the x rotation key serves as the roll, as the facing follows from the two
    // points. The first look-at is free of noise; the second adds the target noise and the roll
    // noise from the same eye.
    const Matrix44 l1 = BuildRolledLookAt(eye, target, sample->rotation.x);
    const Matrix44 l2 = BuildRolledLookAt(eye, {target.x + n.x, target.y + n.y, target.z + n.z, 0},
                                          sample->rotation.x + sample->rotationNoise.x);
    const Matrix44& a = GetAxisMatrix();
    const Matrix44 b1 = a.Multiply(&l1);
    const Matrix44 b2 = a.Multiply(&l2);
    Matrix44 b1Inverse;
    // A rigid inverse is enough because b1 is built from rotations and a translation, without
    // scale.
    Matrix44::InverseRigid(&b1Inverse, &b1);
    sample->rotation = MqbKeyTracks::MatrixToEuler(b1);
    // The noise is the turn that leads from the steady pose to the shaken one: b2 times the
    // inverse of b1, followed by b1, gives b2 again. Rotation and noise therefore stay separate in
    // the sample.
    sample->rotationNoise = MqbKeyTracks::MatrixToEuler(b2.Multiply(&b1Inverse));
    return true;
}
