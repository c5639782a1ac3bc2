/*
 * Turns the groups of a cut into live tracks and drives them frame by frame. Build makes at most
 * one track object per group, choosing its class from a resource type number, and stores it under
 * the group's own index, so group numbers double as list indices. UpdateAll passes the frame to
 * each track; the shared base then finds the clip under that frame and calls the enter, update and
 * leave hooks of the derived class. EndAll closes and destroys the tracks, after which Build may
 * run again for another cut.
 */
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Demo/DemoTimeLineBase.h"
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"
#include "Title/Source/Game/Demo/DemoTimeLineTracks.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

// Null without a context or a reader, so the clip hooks can be handed a null resource.
const MqbResource* DemoTimeLineDispositionBase::ResourceOf(const MqbTrack* clip) const {
    return m_context != nullptr && m_context->reader != nullptr ? m_context->reader->GetTrackResource(clip) : nullptr;
}

bool DemoTimeLineDispositionBase::Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex,
                                        const MqbResource* resource) {
    (void)resource;
    // Gathers all clips of the group once; Update and End refer to them by their index in this
    // list.
    evaluator.CollectGroupTracks(groupIndex, &m_clips);
    m_activeClip = -1;
    const MqbCut* cut = evaluator.GetCut();
    // Starting at the cut's first frame lets Update catch a clip that begins there even if the
    // first update already lies past its end.
    m_lastFrame = cut != nullptr ? static_cast<zk_float32>(cut->StartFrame()) : 0.0f;
    return true;
}

// Gives the active clip its OnClipLeave while the clip list still exists, then empties the list.
// With no clip active the hook is not called.
void DemoTimeLineDispositionBase::End(const MqbCutEvaluator& evaluator) {
    (void)evaluator;
    if (m_activeClip >= 0 && static_cast<zk_size_t>(m_activeClip) < m_clips.size()) {
        const MqbTrack* clip = m_clips[static_cast<zk_size_t>(m_activeClip)];
        OnClipLeave(clip, ResourceOf(clip));
    }
    m_activeClip = -1;
    m_clips.clear();
}

// Looks for the first clip in list order whose half-open range [start, end) holds the frame. On
// the way it plays clips that were jumped over entirely, and if no clip holds the frame it leaves
// the active one. Overlapping clips are therefore decided by list order, not by start frame.
void DemoTimeLineDispositionBase::Update(const MqbCutEvaluator& evaluator, zk_float32 frame) {
    const MqbCut* cut = evaluator.GetCut();
    const zk_float32 cutStart = cut != nullptr ? static_cast<zk_float32>(cut->StartFrame()) : 0.0f;
    auto enter = [this](zk_int32 index, const MqbTrack* clip, const MqbResource* resource,
                        const MqbTransformSample& sample) {
        // Entering the clip that is already active does nothing, so OnClipEnter runs once per stay
        // and later frames go straight to OnClipUpdate.
        if (m_activeClip == index) return;
        // The old clip is left before the new one is entered, so a derived class holds the state
        // of one clip at a time.
        if (m_activeClip >= 0 && static_cast<zk_size_t>(m_activeClip) < m_clips.size()) {
            const MqbTrack* active = m_clips[static_cast<zk_size_t>(m_activeClip)];
            OnClipLeave(active, ResourceOf(active));
        }
        OnClipEnter(clip, resource, sample);
        m_activeClip = index;
    };
    for (zk_size_t i = 0; i < m_clips.size(); ++i) {
        const MqbTrack* clip = m_clips[i];
        if (clip == nullptr) continue;
        const zk_float32 start = static_cast<zk_float32>(clip->StartFrame());
        // The end frame is exclusive: a clip at 10 with length 5 covers 10 up to but not including
        // 15, and a clip starting at 15 takes over without overlap.
        const zk_float32 end = start + static_cast<zk_float32>(clip->Length());
        const zk_int32 index = static_cast<zk_int32>(i);
        if (start <= frame && frame < end) {
            MqbTransformSample sample;
            // Clips are stored in absolute frames but sampled relative to the cut: with a cut
            // starting at 100, frame 112 is sampled at 12.
            if (evaluator.SampleResourceEuler(clip, frame - cutStart, &sample)) {
                const MqbResource* resource = ResourceOf(clip);
                enter(index, clip, resource, sample);
                OnClipUpdate(frame, clip, resource, sample);
            }
            m_lastFrame = frame;
            return;
        }
        // A clip that began no earlier than the last update and is already over was skipped by a
        // long step. With the last frame at 9 and the frame now 13, a clip covering [10, 12) is
        // still entered and updated once, sampled at its start, so short clips are not lost. It is
        // left when another clip is entered or after the loop.
        if (clip->Length() > 0 && start >= m_lastFrame && frame >= end) {
            MqbTransformSample sample;
            if (evaluator.SampleResourceEuler(clip, start - cutStart, &sample)) {
                const MqbResource* resource = ResourceOf(clip);
                enter(index, clip, resource, sample);
                OnClipUpdate(frame, clip, resource, sample);
            }
        }
    }
    // Reached only when no clip holds the frame: a gap between clips, or the time after the last
    // one.
    if (m_activeClip >= 0 && static_cast<zk_size_t>(m_activeClip) < m_clips.size()) {
        const MqbTrack* active = m_clips[static_cast<zk_size_t>(m_activeClip)];
        OnClipLeave(active, ResourceOf(active));
    }
    m_activeClip = -1;
    m_lastFrame = frame;
}

// Destroys what is left without calling End on it; the clip hooks run only through EndAll, which
// leaves m_tracks null and so nothing to do here.
DemoTimeLineList::~DemoTimeLineList() {
    if (m_tracks == nullptr) return;
    for (zk_int32 i = m_count - 1; i >= 0; --i) ZKKR::DeleteObject(m_tracks[i], m_allocator);
    m_allocator->Free(m_tracks);
    m_tracks = nullptr;
    m_count = 0;
}

// Returns false only if a list is already built, so EndAll must come first. A cut with nothing to
// play, an old data version and a failed allocation of the array all count as success with an
// empty list.
bool DemoTimeLineList::Build(const MqbCutEvaluator& evaluator, DemoTimeLineContext* context) {
    if (m_tracks != nullptr) return false;
    const MqbReader* reader = context != nullptr ? context->reader : nullptr;
    const MqbCut* cut = evaluator.GetCut();
    // Data below version 130 gets no tracks at all.
    m_count = reader != nullptr && cut != nullptr && reader->GetVersion() >= 130 ? cut->GroupCount() : 0;
    if (m_count <= 0) {
        m_count = 0;
        return true;
    }
    m_tracks = static_cast<DemoTimeLineBase**>(
        m_allocator->AllocateAligned(sizeof(DemoTimeLineBase*) * static_cast<zk_size_t>(m_count), alignof(void*)));
    if (m_tracks == nullptr) {
        m_count = 0;
        return true;
    }
    // Groups that yield no track keep their null entry, so the loops over the list test each
    // pointer.
    for (zk_int32 i = 0; i < m_count; ++i) m_tracks[i] = nullptr;
    ZKUT::PODVector<const MqbTrack*> tracks(m_allocator);
    for (zk_int32 group = 0; group < m_count; ++group) {
        evaluator.CollectGroupTracks(group, &tracks);
        for (zk_size_t t = 0; t < tracks.size(); ++t) {
            const MqbTrack* track = tracks[t];
            // Tracks without length, without a resource or of a type Create does not know are
            // passed over. The first one that can be made decides the class for the whole group.
            if (track == nullptr || track->Length() <= 0) continue;
            const MqbResource* resource = reader->GetTrackResource(track);
            if (resource == nullptr) continue;
            DemoTimeLineBase* made = Create(resource->Type(), context, m_allocator, track->ResourceIndex());
            if (made == nullptr) continue;
            if (made->Begin(evaluator, group, resource)) {
                m_tracks[group] = made;
            } else {
                ZKKR::DeleteObject(made, m_allocator);
            }
            // Ends the search even if Begin refused; the group then stays empty instead of trying
            // its later tracks.
            break;
        }
    }
    return true;
}

// These are the type numbers for which Create makes DemoTimeLineSkeleton and DemoTimeLineDummy,
// and the two places must agree. EndAll uses the answer to hold these tracks back for its second
// pass.
bool DemoTimeLineList::IsParentKind(zk_int32 resourceType) { return resourceType == 1 || resourceType == 265; }

void DemoTimeLineList::EndAll(const MqbCutEvaluator& evaluator) {
    if (m_tracks != nullptr) {
        // Tracks that can be a clip's parent (skeletons and dummies) end after every other track and
        // every track is ended before any is destroyed: a clip left here still finds its parent's
        // character or object, whichever group index the parent has.
        for (zk_int32 pass = 0; pass < 2; ++pass)
            for (zk_int32 i = m_count - 1; i >= 0; --i)
                if (m_tracks[i] != nullptr && IsParentKind(m_tracks[i]->GetResourceType()) == (pass == 1))
                    m_tracks[i]->End(evaluator);
        // Destruction is a loop of its own, in reverse order of building, and clears each entry as
        // it goes.
        for (zk_int32 i = m_count - 1; i >= 0; --i) {
            if (m_tracks[i] == nullptr) continue;
            ZKKR::DeleteObject(m_tracks[i], m_allocator);
            m_tracks[i] = nullptr;
        }
        m_allocator->Free(m_tracks);
        m_tracks = nullptr;
    }
    m_count = 0;
}

// Runs in rising group order, so a track sees the current frame's state of lower groups and the
// previous state of higher ones. m_tracks is tested again on each turn, which stops the loop if
// the list is emptied meanwhile.
void DemoTimeLineList::UpdateAll(const MqbCutEvaluator& evaluator, zk_float32 frame) {
    for (zk_int32 i = 0; i < m_count && m_tracks != nullptr; ++i)
        if (m_tracks[i] != nullptr) m_tracks[i]->Update(evaluator, frame);
}

// This and the following getters answer for a group without a track too, with a neutral value: 0,
// null, -1 or the identity matrix.
zk_int32 DemoTimeLineList::GetModelKind(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetModelKind() : 0;
}
CharacterCtrlBase* DemoTimeLineList::GetCharacter(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetCharacter() : nullptr;
}
zk_int32 DemoTimeLineList::GetModelNumber(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetModelNumber() : -1;
}
const zk_wchar* DemoTimeLineList::GetModelName(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetModelName() : nullptr;
}
GameEntity* DemoTimeLineList::GetMapObject(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetMapObject() : nullptr;
}
Matrix44 DemoTimeLineList::GetMatrix(zk_int32 index) const {
    const DemoTimeLineBase* track = Get(index);
    return track != nullptr ? track->GetMatrix() : Matrix44::Identity();
}
// Returns the lowest matching group index, or -1. The index given to a track at creation is that
// of the first usable track in its group, so resources used only by later tracks of the group are
// not represented.
zk_int32 DemoTimeLineList::FindByResourceIndex(zk_int32 resourceIndex) const {
    for (zk_int32 i = 0; i < m_count && m_tracks != nullptr; ++i)
        if (m_tracks[i] != nullptr && m_tracks[i]->GetResourceIndex() == resourceIndex) return i;
    return -1;
}

// Null for an unknown type or a missing allocator; Build treats that as a reason to try the
// group's next track. The caller owns the object and must delete it through the same allocator.
DemoTimeLineBase* DemoTimeLineList::Create(zk_int32 type, DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator,
                                           zk_int32 resourceIndex) {
    if (allocator == nullptr) return nullptr;
    switch (type) {
        case 1: return new (allocator) DemoTimeLineSkeleton(context, allocator, type, resourceIndex);
        case 3: return new (allocator) DemoTimeLineCamera(context, allocator, type, resourceIndex);
        case 10: return new (allocator) DemoTimeLineObject(context, allocator, type, resourceIndex);
        case 11: return new (allocator) DemoTimeLineTalk(context, allocator, type, resourceIndex);
        case 20: return new (allocator) DemoTimeLineBlackOut(context, allocator, type, resourceIndex);
        case 19: return new (allocator) DemoTimeLineEntireBodySfx(context, allocator, type, resourceIndex);
        case 12: return new (allocator) DemoTimeLineFade(context, allocator, type, resourceIndex);
        case 13: return new (allocator) DemoTimeLineLight(context, allocator, type, resourceIndex);
        case 8: return new (allocator) DemoTimeLineFilter(context, allocator, type, resourceIndex);
        case 14: return new (allocator) DemoTimeLineMetamorMineralization(context, allocator, type, resourceIndex);
        case 16: return new (allocator) DemoTimeLineFocus(context, allocator, type, resourceIndex);
        case 17: return new (allocator) DemoTimeLineMotionBlur(context, allocator, type, resourceIndex);
        case 18: return new (allocator) DemoTimeLineModelFade(context, allocator, type, resourceIndex);
        case 6: return new (allocator) DemoTimeLineSfxSlotOneShot(context, allocator, type, resourceIndex);
        case 9: return new (allocator) DemoTimeLineSfxSlot(context, allocator, type, resourceIndex);
        case 7: return new (allocator) DemoTimeLineSound(context, allocator, type, resourceIndex);
        case 15: return new (allocator) DemoTimeLineSfx(context, allocator, type, resourceIndex);
        case 265: return new (allocator) DemoTimeLineDummy(context, allocator, type, resourceIndex);
        default: return nullptr;
    }
}
