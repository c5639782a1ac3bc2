/*
 * Plays a cut-scene: it opens the scene data, walks through its cuts and advances the frame by the
 * sequence's own rate. Load creates the reader, track list and controller and fills the context
 * that the tracks share; Start begins a cut, Step is called repeatedly to update and advance, and
 * Stop and Unload undo the two in reverse. The list is rebuilt for each cut, always with
 * m_cutIndex naming the cut it belongs to. CollectRequirements works apart from playback and lists
 * the characters, map objects, voices and sounds the scene refers to.
 */
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"

#include <cmath>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoResource.h"
#include "Title/Source/Game/Demo/DemoTimeLineBase.h"
#include "Title/Source/Game/Demo/DemoTimeLineController.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace DemoTimeLinePlayerDetail {

// The leading decimal digits from position from on; 0 without any.
zk_int32 LeadingNumber(const zk_wchar* text, zk_int32 length, zk_int32 from) {
    // The sum is kept in 64 bits so that a long run of digits can be cut off at 0x7FFFFFFF before
    // it overflows. "c0100" read from position 1 gives 100, and a start at or past the length
    // gives 0.
    zk_int64 value = 0;
    for (zk_int32 i = from; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<zk_int32>(value);
}

// Accepts the resource's first parameter only if it is of type 10 or 11 and has exactly the
// expected length, so callers can read fixed payload offsets without further range checks.
const MqbParam* PayloadParam(const MqbReader& reader, const MqbResource* resource, zk_uint32 length) {
    const MqbParam* param = reader.GetResourceParam(resource, 0);
    if (param == nullptr || (param->Type() != 10 && param->Type() != 11) || param->PayloadLength() != length) return nullptr;
    return param;
}

const MqbParam* TrackPayloadParam(const MqbReader& reader, const MqbTrack* track, zk_uint32 length) {
    const MqbParam* param = reader.GetTrackParam(track, 0);
    if (param == nullptr || (param->Type() != 10 && param->Type() != 11) || param->PayloadLength() != length) return nullptr;
    return param;
}

}  // namespace DemoTimeLinePlayerDetail

bool DemoTimeLinePlayer::Load(DemoResource* sceneResource, DemoExtraResource* extraResource, DemoVoiceQueue* voiceQueue,
                              DemoSoundHandle* streamSlot, zk_int32 mapId, zk_uint8 playbackFlag,
                              zk_uint8 playbackOption, zk_float32 viewScaleDivisor) {
    // A loaded player refuses a second Load until Unload has run, and a scene resource that is not
    // ready is refused before anything is allocated.
    if (m_reader != nullptr || sceneResource == nullptr || !sceneResource->IsReady()) return false;
    ZKKR::ZKAllocator* on = m_allocator;
    m_reader = new (on) MqbReader();
    m_list = new (on) DemoTimeLineList(on);
    m_controller = new (on) DemoTimeLineController(on);
    // The order matters: the reader is opened only once all three allocations are known to have
    // worked.
    bool ok = m_reader != nullptr && m_list != nullptr && m_controller != nullptr &&
              m_reader->Open(sceneResource->GetMqbData(), sceneResource->GetMqbSize(), on) == MqbReader::OpenResult::kOk;
    if (ok) {
        m_sceneResource = sceneResource;
        m_extraResource = extraResource;
        m_context = DemoTimeLineContext();
        m_context.reader = m_reader;
        m_context.list = m_list;
        m_context.animations = sceneResource->GetAnimations();
        m_context.sceneNumber = sceneResource->GetSceneNumber();
        // The context gets the address of the index, not its value, so tracks see the change of
        // cut without an update of the context.
        m_context.cutIndex = &m_cutIndex;
        m_context.controller = m_controller;
        m_context.extraResource = extraResource;
        m_context.mapId = mapId;
        m_context.cameraContext = this;
        m_context.playbackFlag = playbackFlag;
        m_context.playbackOption = playbackOption;
        // The divisor is turned into a factor: 2 becomes 0.5. Zero, negative values and NaN fail
        // the comparison and give 1, which avoids a division by zero.
        m_context.viewScale = viewScaleDivisor > 0.0f ? 1.0f / viewScaleDivisor : 1.0f;
        m_context.voiceQueue = voiceQueue;
        m_context.streamSlot = streamSlot;
        m_controller->Initialize(m_context.sceneNumber);
        // A rate that is not a positive number would hold the frame still (or make it NaN) and
        // the cut-scene would never end.
        const MqbSequence* sequence = m_reader->GetSequence();
        const zk_float32 rate = sequence != nullptr ? sequence->FrameRate() : 0.0f;
        ok = m_reader->IsValid() && m_reader->GetCutCount() >= 1 && rate > 0.0f && std::isfinite(rate);
    }
    // All failures from here on end the same way. Unload copes with members that were never
    // created and puts the player back in its empty state, so Load can be tried again.
    if (!ok) {
        Unload();
        return false;
    }
    m_reader->SetParentTransformCallback(&DemoTimeLinePlayer::ParentTransform, this);
    m_reader->SetFloatOverrideCallback(&DemoTimeLinePlayer::FloatOverride, this);
    // The first cut is selected but not playing; no tracks exist until Start.
    m_cutIndex = 0;
    m_frame = 0.0f;
    return true;
}

zk_int32 DemoTimeLinePlayer::GetCutCount() const { return m_reader != nullptr ? m_reader->GetCutCount() : 0; }

// Builds the tracks of the cut in m_cutIndex, so callers set that index first. The evaluator is a
// local set up anew for the call with the reader's callbacks.
void DemoTimeLinePlayer::BuildList() {
    if (m_list == nullptr || m_reader == nullptr) return;
    MqbCutEvaluator evaluator;
    evaluator.Init(m_reader, m_cutIndex, m_reader->GetParentTransformCallback(), m_reader->GetParentTransformContext());
    evaluator.SetFloatOverride(m_reader->GetFloatOverrideCallback(), m_reader->GetFloatOverrideContext());
    m_list->Build(evaluator, &m_context);
}

// The counterpart of BuildList: m_cutIndex must still name the cut whose tracks are being ended.
void DemoTimeLinePlayer::EndList() {
    if (m_list == nullptr || m_reader == nullptr) return;
    MqbCutEvaluator evaluator;
    evaluator.Init(m_reader, m_cutIndex, m_reader->GetParentTransformCallback(), m_reader->GetParentTransformContext());
    evaluator.SetFloatOverride(m_reader->GetFloatOverrideCallback(), m_reader->GetFloatOverrideContext());
    m_list->EndAll(evaluator);
}

void DemoTimeLinePlayer::Start(zk_int32 cut) {
    // Ignored while playing, so a running cut cannot be restarted without Stop.
    if (m_reader == nullptr || m_playing || cut < 0 || cut >= GetCutCount()) return;
    HoldObjects(false);
    if (m_controller != nullptr) m_controller->BeginCut(cut);
    m_cutIndex = cut;
    BuildList();
    const MqbCut* record = m_reader->GetCut(cut);
    // Frames are absolute in the sequence, so playback begins at the cut's start frame rather than
    // at 0.
    m_frame = record != nullptr ? static_cast<zk_float32>(record->StartFrame()) : 0.0f;
    m_context.frame = m_frame;
    m_playing = 1;
}

// Ends the tracks first and only then makes the releasing pass over the held objects, the reverse
// of Start. The cut index and frame keep their last values.
void DemoTimeLinePlayer::Stop() {
    if (!m_playing) return;
    m_playing = 0;
    if (m_list != nullptr) {
        EndList();
        HoldObjects(true);
    }
}

void DemoTimeLinePlayer::Unload() {
    // Has to come first, because Stop still uses the list, the reader and the controller that are
    // deleted below.
    if (m_playing) Stop();
    if (m_controller != nullptr) {
        m_controller->Clear();
        ZKKR::DeleteObject(m_controller, m_allocator);
        m_controller = nullptr;
    }
    if (m_list != nullptr) {
        ZKKR::DeleteObject(m_list, m_allocator);
        m_list = nullptr;
    }
    if (m_reader != nullptr) {
        m_reader->ReleaseTables();
        ZKKR::DeleteObject(m_reader, m_allocator);
        m_reader = nullptr;
    }
    // The context points at the objects just deleted, so it is reset along with them.
    m_context = DemoTimeLineContext();
    m_sceneResource = nullptr;
    m_extraResource = nullptr;
    m_cutIndex = -1;
    m_frame = 0.0f;
    m_steppedThisFrame = 0;
}

// Start calls this with false and Stop with true, over the same table, so each object held is
// matched by a release. Without an object table it does nothing.
void DemoTimeLinePlayer::HoldObjects(bool release) {
    const CheckedParamTable* table = m_extraResource != nullptr ? m_extraResource->GetObjectTable() : nullptr;
    if (table == nullptr || m_controller == nullptr) return;
    const ParamTable view = table->View();
    for (zk_int32 i = 0; i < view.GetRowCount(); ++i) {
        const ParamRowView row = view.GetRow(i);
        // A row that fails the bounds check for the full row size is skipped and the rest are
        // still handled.
        const void* bytes = ParamRowCheck::Bound(view, row.data, DemoExtraResource::kObjectRowSize);
        if (bytes == nullptr) continue;
        const zk_uint8* b = static_cast<const zk_uint8*>(bytes);
        // Little-endian fields: the object number in bytes 0-3 and the sub-number in bytes 4-5.
        const zk_int32 objectNumber = static_cast<zk_int32>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<zk_uint32>(b[3]) << 24));
        const zk_uint16 subNumber = static_cast<zk_uint16>(b[4] | (b[5] << 8));
        m_controller->HoldOrRelease(release, objectNumber, subNumber);
    }
}

// Expects a loaded reader and a following cut, both of which Step has checked.
void DemoTimeLinePlayer::NextCut() {
    const zk_int32 next = m_cutIndex + 1;
    // Must run before m_cutIndex changes, since EndList sets up its evaluator from that index.
    EndList();
    if (m_controller != nullptr) m_controller->BeginCut(next);
    m_cutIndex = next;
    const MqbCut* record = m_reader->GetCut(next);
    // The new cut starts exactly on its first frame; time by which the old one was overrun is not
    // carried over.
    m_frame = record != nullptr ? static_cast<zk_float32>(record->StartFrame()) : 0.0f;
    m_context.frame = m_frame;
    if (m_controller != nullptr) m_controller->ResetFocus();
    BuildList();
    // Comes after BuildList, when the new cut's tracks have already begun.
    if (m_controller != nullptr) m_controller->ReleaseUntouched();
    GameWorld* game = GetGameWorld();
    if (RaveloSfxSystem* sfx = game != nullptr ? game->GetSfxSystem() : nullptr) sfx->NotifyCutChanged();
}

// Checks for the end of the cut first, then updates the tracks at the current frame and only then
// advances it. The first Step after Start therefore shows the start frame itself. For a cut from 0
// to 10 at one frame per step, frames 0 to 9 are shown, and the step that finds 10 moves on.
void DemoTimeLinePlayer::Step(zk_float32 frameTime) {
    if (m_reader == nullptr) return;
    bool ended = false;
    if (m_playing) {
        const MqbCut* cut = m_reader->GetCut(m_cutIndex);
        // A negative frame is kept out of the unsigned conversion below.
        if (cut != nullptr && m_frame >= 0.0f) {
            // The frame lies between 0 and a cut end read as unsigned, so it may pass the signed
            // range; the differences are taken modulo 2^32 as the unsigned comparison wants.
            const zk_uint32 f = static_cast<zk_uint32>(static_cast<zk_int64>(m_frame));
            const zk_uint32 start = static_cast<zk_uint32>(cut->StartFrame());
            // With a start of 100 and an end of 160, frame 130 is 30 into a length of 60 and the
            // cut goes on. A frame before the start wraps to a huge number and counts as past the
            // end, and a cut of length 0 is over at once.
            const zk_uint32 into = f - start;
            const zk_uint32 length = static_cast<zk_uint32>(cut->EndFrame()) - start;
            if (into >= length) {
                if (m_cutIndex + 1 < GetCutCount() && m_list != nullptr) {
                    NextCut();
                } else {
                    Stop();
                    ended = true;
                }
            }
        }
        // After NextCut the player is still playing, so the new cut is updated within this same
        // step and no frame passes without one.
        if (!ended && m_playing) {
            MqbCutEvaluator evaluator;
            evaluator.Init(m_reader, m_cutIndex, m_reader->GetParentTransformCallback(),
                           m_reader->GetParentTransformContext());
            evaluator.SetFloatOverride(m_reader->GetFloatOverrideCallback(), m_reader->GetFloatOverrideContext());
            // Tracks may read the frame from the shared context, so it is set before UpdateAll.
            m_context.frame = m_frame;
            if (m_list != nullptr) m_list->UpdateAll(evaluator, m_frame);
            const MqbSequence* sequence = m_reader->GetSequence();
            const zk_float32 rate = sequence != nullptr ? sequence->FrameRate() : 0.0f;
            // The time step is in seconds: a rate of 30 and a step of 1/60 advance half a frame.
            m_frame += rate * frameTime;
            const MqbCut* now = m_reader->GetCut(m_cutIndex);
            if (now != nullptr) {
                const zk_float32 end = static_cast<zk_float32>(static_cast<zk_uint32>(now->EndFrame()));
                // Stopping at the end keeps a long step from running beyond the cut; the next Step
                // then finds the cut finished.
                if (m_frame >= end) m_frame = end;
            }
        }
        // Set only if tracks were updated in this call; the step that ends the scene reports 0.
        m_steppedThisFrame = ended ? 0 : 1;
    } else {
        m_steppedThisFrame = 0;
    }
    // Done on each Step while data is loaded, even when nothing is playing.
    if (m_controller != nullptr) m_controller->Reap();
}

// Can be called repeatedly with the same cursor to gather the list in portions. With valid
// arguments, a result below capacity means that all cuts have been walked. Entries are not merged,
// so something used by several tracks appears several times.
zk_int32 DemoTimeLinePlayer::CollectRequirements(DemoRequirementCursor& cursor, DemoRequirement* out,
                                                 zk_int32 capacity) const {
    using namespace DemoTimeLinePlayerDetail;
    if (m_reader == nullptr || out == nullptr || capacity <= 0) return 0;
    zk_int32 count = 0;
    const zk_int32 cuts = m_reader->GetCutCount();
    while (cursor.cut < cuts && count < capacity) {
        const MqbCut* cut = m_reader->GetCut(cursor.cut);
        // A missing cut or one whose tracks are used up moves the cursor to the first track of the
        // next cut.
        if (cut == nullptr || cursor.track >= cut->TrackCount()) {
            ++cursor.cut;
            cursor.track = 0;
            continue;
        }
        const MqbTrack* track = m_reader->GetTrack(cut, cursor.cut, cursor.track);
        // Advanced before the track is examined, so a track that is skipped cannot hold up the
        // loop, and a full output buffer resumes at the next one.
        ++cursor.track;
        const MqbResource* resource = track != nullptr ? m_reader->GetTrackResource(track) : nullptr;
        if (resource == nullptr) continue;
        zk_wchar name[33];
        const zk_int32 length = m_reader->ReadName(resource->Name(), name);
        DemoRequirement entry;
        entry.cutIndex = cursor.cut;
        bool made = false;
        switch (resource->Type()) {
            case 1:
                if (length >= 2 && name[0] == u'c') {
                    entry.kind = DemoRequirement::kCharacter;
                    entry.value = LeadingNumber(name, length, 1);
                    made = true;
                } else if (length >= 1 && name[0] == u'o') {
                    entry.kind = DemoRequirement::kMapObject;
                    // The numbers sit at fixed positions 1, 4 and 9, each ending at the first
                    // non-digit. "o12_3456_0001" gives 12 × 10000 + 3456 = 123456 with extra 1. A
                    // name too short for a field yields 0 for it.
                    entry.value = LeadingNumber(name, length, 1) * 10000 + LeadingNumber(name, length, 4);
                    entry.extra = LeadingNumber(name, length, 9);
                    made = true;
                }
                break;
            case 11: {
                const MqbParam* param = PayloadParam(*m_reader, resource, 4);
                // A voice needs a parent group, since the speaker is taken from there, and a
                // payload of exactly 4 bytes.
                if (track->ParentGroup() < 0 || param == nullptr) break;
                MqbCutEvaluator evaluator;
                // No callbacks are passed, because the evaluator only looks up a track here and
                // samples nothing.
                evaluator.Init(m_reader, cursor.cut, nullptr, nullptr);
                // Finds the group's track at the moment the voice starts, as a frame relative to
                // the cut. The difference is formed in 64 bits so that it cannot overflow.
                const MqbTrack* group =
                    evaluator.FindGroupTrackAt(track, static_cast<zk_float32>(static_cast<zk_int64>(track->StartFrame()) -
                                                                              cut->StartFrame()));
                const MqbResource* groupResource = group != nullptr ? m_reader->GetTrackResource(group) : nullptr;
                if (groupResource == nullptr) break;
                zk_wchar groupName[33];
                const zk_int32 groupLength = m_reader->ReadName(groupResource->Name(), groupName);
                entry.kind = DemoRequirement::kVoice;
                entry.value = static_cast<zk_int32>(MqbField::U32(param->Payload(), 0));
                entry.extra = track->StartFrame();
                // The number in the speaker's resource name without its last two digits: "c2310"
                // gives 23.
                entry.extra2 = LeadingNumber(groupName, groupLength, 1) / 100;
                made = true;
                break;
            }
            case 7: {
                const MqbParam* param = PayloadParam(*m_reader, resource, 12);
                // Only sounds with a 2 in payload byte 4 are listed as streamed; others produce no
                // entry.
                if (param == nullptr || param->Payload()[4] != 2) break;
                entry.kind = DemoRequirement::kStreamSound;
                entry.value = static_cast<zk_int32>(MqbField::U32(param->Payload(), 0));
                made = true;
                break;
            }
            default:
                break;
        }
        if (made) out[count++] = entry;
    }
    (void)TrackPayloadParam;
    return count;
}

// Step does not call this itself, so the owner has to run it separately.
void DemoTimeLinePlayer::UpdateSlotAttachments() {
    if (m_controller != nullptr) m_controller->UpdateAttachments();
}

// Writes the identity matrix into the caller's buffer, which must hold 16 floats, row by row with
// the translation in elements 12-14. Whatever resource or frame is asked for, the parent thus adds
// no movement.
const float* DemoTimeLinePlayer::ParentTransform(float* buffer, float localFrame, const MqbResource* resource,
                                                 void* context) {
    (void)localFrame;
    (void)resource;
    (void)context;
    const Matrix44 identity = Matrix44::Identity();
    for (int r = 0; r < 4; ++r) {
        buffer[4 * r + 0] = identity.row[r].x;
        buffer[4 * r + 1] = identity.row[r].y;
        buffer[4 * r + 2] = identity.row[r].z;
        buffer[4 * r + 3] = identity.row[r].w;
    }
    return buffer;
}

// Answers 0 for every resource and frame; Load registers it with the reader, and the evaluators
// made here take it from there.
float DemoTimeLinePlayer::FloatOverride(float localFrame, const MqbResource* resource, void* context) {
    (void)localFrame;
    (void)resource;
    (void)context;
    return 0.0f;
}
