/*
 * Carves heaps for the sound library, hands it its allocators, starts it from a settings stream
 * and then pushes volumes, room values and the listener into it. Initialize loads two buffers and
 * goes through Start and StartVoiceData; Update then steps the room values, and Finalize undoes
 * the start through Terminate and ReleaseHeaps. The objects made in Start live on the system
 * allocator until Terminate, and m_running gates most calls in between. The bank-release count is
 * process-wide instead: the bank operations raise it and the library's project callback lowers it,
 * both under one mutex.
 */
#include "Title/Source/Game/Sound/SoundManager.h"

#include <new>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundInterface.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/ResourceRefArray.h"
#include "Title/Source/Game/Sound/SoundBank.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundVoiceTimingTable.h"

namespace Sound {

// Current and target value of each room-acoustics row.
struct SoundGlobalParams {
    zk_float32 current[SoundManager::kGlobalParamCount] = {};
    // Update sends a row only while it differs from current, so a row at rest costs no library
    // call.
    zk_float32 target[SoundManager::kGlobalParamCount] = {};
};

// The volumes are held after the curve of ApplyVolumeCurve, not as the raw settings. The ids stay
// 0xFFFF until Start looks them up by name.
struct SoundVolumeControl {
    zk_float32 master = 1.0f;
    zk_float32 volumes[SoundManager::kCategoryCount] = {1.0f, 1.0f, 1.0f};
    zk_uint16 ids[SoundManager::kCategoryCount] = {0xFFFF, 0xFFFF, 0xFFFF};
};

// The last position is stored already multiplied by the distance scale, while the matrix is kept
// as it was passed in.
struct alignas(16) SoundListenerState {
    Vector4 lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Matrix44 matrix = Matrix44::Identity();
};

}  // namespace Sound

namespace SoundManagerDetail {

// The initial value is clamped to minimum..maximum when Start applies it; step is the most a value
// moves in one Update.
struct GlobalParamRow {
    const char* name;
    zk_float32 initial;
    zk_float32 minimum;
    zk_float32 maximum;
    zk_float32 step;
};
// A smooth change of 1.0 takes about 30 updates, and the full range of 0 to 4 about 120.
constexpr zk_float32 kRoomStep = 1.0f / 30.0f;
// The row index doubles as the user category id given to the library, and its parity picks the
// source in SetRoomReverb: even rows take the reverb, odd rows the delay. Reordering the rows
// changes both.
constexpr GlobalParamRow kGlobalParamRows[Sound::SoundManager::kGlobalParamCount] = {
    {"room_rvb", 0.0f, 0.0f, 4.0f, kRoomStep},
    {"room_dly", 0.0f, 0.0f, 4.0f, kRoomStep},
    {"sd_reverb_size", 0.0f, 0.0f, 4.0f, kRoomStep},
    {"sd_delay_size", 0.0f, 0.0f, 4.0f, kRoomStep},
};
// Indexed by SoundManager::Category, so the order must follow that enum.
constexpr const char* kCategoryNames[Sound::SoundManager::kCategoryCount] = {"music", "SE", "Voice"};
constexpr const zk_wchar* kMainBankPaths[Sound::SoundManager::kMainBankCount] = {
    u"gamedata:/sound/marn2_main.bnd", u"gamedata:/sound/marn2_main2.bnd", u"gamedata:/sound/marn2_smain.bnd"};
// Parallel to kMainBankPaths: a binder must be unregistered under the same type it was registered
// with.
constexpr zk_uint32 kMainBankTypes[Sound::SoundManager::kMainBankCount] = {0, 0, 1};

// Does not own the manager; SetSoundManager only stores the pointer.
Sound::SoundManager* g_manager = nullptr;

// The count of bank releases the sound thread has not finished, with the mutex that guards it.
struct BankReleaseCounter {
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainMutex> mutex;
    zk_int32 count = 0;
};
// The function-local static is built on first use, and the language lets that happen only once
// even when two threads arrive together, so the mutex exists before anyone locks it.
BankReleaseCounter& ReleaseCounter() {
    static BankReleaseCounter counter;
    return counter;
}

using ZKVectorHelpers::Clamp;

// Builds an object in memory from the allocator. A null allocator or a failed allocation gives
// null, which the callers have to test. The alignment is raised to at least 16, so a type aligned
// to 4 is still placed on a 16-byte boundary.
template <class T, class... Args>
T* Make(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return block != nullptr ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}
// Needs the same allocator that Make was given. The pointer is taken by reference and cleared, so
// a second call on it does nothing.
template <class T>
void Destroy(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

// The heap is passed twice: once as the place for the pool object, once as the pool's own
// constructor argument.
ZKLY::LYSmallBlockPool* MakePool(ZKKR::ZKAllocator* heap) {
    using Sound::SoundManager;
    return Make<ZKLY::LYSmallBlockPool>(heap, heap, SoundManager::kPoolChunkSize, SoundManager::kPoolLargestObject,
                                        SoundManager::kPoolSmallestObject, SoundManager::kPoolStep,
                                        SoundManager::kPoolAlignment);
}

// Carves a sound heap from the parent and registers it; without room for it the role falls back
// to the parent's allocator.
ZKKR::ZKAllocator* CreateSoundHeap(RegularHeapMemory& heap, HeapMemory* parent, zk_uint32 size, const char* name) {
    if (heap.CreateFromParent(parent, size, name)) {
        AppMemoryManager::RegisterHeap(&heap);
        return heap.GetAllocator();
    }
    return parent->GetAllocator();
}

// Without a live heap the role was using the parent's allocator, so only the pointer is dropped. A
// live heap leaves the memory manager's list before it is released, so the list does not hold a
// dead heap.
void ReleaseSoundHeap(RegularHeapMemory& heap, ZKKR::ZKAllocator*& allocator) {
    if (heap.IsLive()) {
        AppMemoryManager::UnregisterHeap(&heap);
        heap.Release();
    }
    allocator = nullptr;
}

}  // namespace SoundManagerDetail

namespace Sound {

// Pointers start null and flags 0, so operations that test them return early until Start has run.
// The percent of 100 matches the master volume of 1.0 that Start sends.
SoundManager::SoundManager()
    : m_running(0),
      m_voiceData(0),
      m_paused(0),
      m_banks(nullptr),
      m_globalParams(nullptr),
      m_volumes(nullptr),
      m_listener(nullptr),
      m_voiceTable(nullptr),
      m_systemAllocator(nullptr),
      m_fmodHeap(0),
      m_fmodAllocator(nullptr),
      m_streamHeap(0),
      m_streamAllocator(nullptr),
      m_persistentHeap(0),
      m_persistentAllocator(nullptr),
      m_categoryIds{0xFFFF, 0xFFFF, 0xFFFF},
      m_distanceScale(1.0f),
      m_masterPercent(100),
      m_paramTables(nullptr) {}

// Virtual calls made from here stop at this class, because the derived part is already destroyed.
// An override of ReleaseMainBankResources or Finalize is not reached, so a derived class must let
// go of its own holdings in its own destructor.
SoundManager::~SoundManager() {
    ReleaseMainBankResources();
    // Normally a no-op: a manager destroyed without Finalize must not leave the library running on
    // its heaps, nor the heaps in the memory manager's list.
    SoundManager::Finalize();
}

void SoundManager::ReleaseMainBankResources() {
    for (ResourceObjectRef& bank : m_mainBanks) bank.Assign(nullptr);
}

void SoundManager::ReleaseParamTables() {
    if (m_paramTables != nullptr) m_paramTables->ReleaseAll();
}

ResourceObject* SoundManager::GetParamTable(zk_uint32 slot) const {
    return m_paramTables != nullptr ? m_paramTables->Get(slot) : nullptr;
}

// Both buffers are loaded before anything starts, so a missing file leaves no half-built library
// behind. The default LoadSettingFiles fills neither, which ends in Finalize.
void SoundManager::Initialize(HeapMemory* heap, HeapMemory* secondHeap) {
    Memory settings(kAppHeapGlobal);
    Memory voiceData(kAppHeapGlobal);
    LoadSettingFiles(settings, voiceData);
    if (heap != nullptr && settings.GetSize() > 0 && voiceData.GetSize() > 0) {
        Start(settings, heap, secondHeap);
        StartVoiceData(voiceData);
    } else {
        // Without both files the sound system stays off.
        Finalize();
    }
    settings.Free();
    voiceData.Free();
}

// The heap must not be null, which Initialize checks; the second heap may be.
bool SoundManager::Start(Memory& settings, HeapMemory* heap, HeapMemory* secondHeap) {
    using namespace SoundManagerDetail;
    // Raised before anything can fail: Terminate returns at once while this is 0, and the failure
    // path below depends on it.
    m_running = 1;
    m_paused = 0;
    m_distanceScale = 1.0f;
    m_systemAllocator = heap->GetAllocator();
    // The result can be ignored, because a role without its own heap runs on the parent's
    // allocator.
    CreateHeaps(heap);

    ZKLY::LYLibraryContext& context = ZKLY::GetLibraryContext();
    // The context is filled completely before ZKLY::Initialize is called further down.
    for (zk_uint32 word : {0u, 2u, 3u, 4u, 5u}) context.allocators[word] = m_systemAllocator;
    context.allocators[ZKLY::kLYAlignedAllocator] = secondHeap != nullptr ? secondHeap->GetAllocator() : nullptr;
    context.allocators[ZKLY::kLYFmodHeap] = m_fmodAllocator;
    context.allocators[ZKLY::kLYStreamFileAllocator] = m_streamAllocator;
    context.allocators[ZKLY::kLYStreamDecodeAllocator] = m_streamAllocator;
    context.allocators[ZKLY::kLYPersistentHeap] = m_persistentAllocator;
    context.fmodSmallBlocks = MakePool(m_fmodAllocator);
    // The two allocators are equal only when both roles fell back to the parent's; one pool then
    // serves both.
    context.persistentSmallBlocks =
        m_persistentAllocator == m_fmodAllocator ? context.fmodSmallBlocks : MakePool(m_persistentAllocator);

    ZKIO::ZKMemoryInputStream stream(settings.GetData(), static_cast<zk_uint32>(settings.GetSize()));
    // On failure the objects made below do not exist yet, so Terminate skips them. The heaps stay
    // until Finalize.
    if (!ZKLY::Initialize(&stream)) {
        Terminate();
        return false;
    }
    for (zk_int32 i = 0; i < kCategoryCount; ++i) m_categoryIds[i] = ZKLY::FindCategoryId(kCategoryNames[i]);

    // Any of these can be null when memory runs out, and the start still succeeds. Methods using
    // them test the pointer or rely on a caller that did.
    m_banks = Make<BankStorage>(m_systemAllocator);
    m_volumes = Make<SoundVolumeControl>(m_systemAllocator);
    m_globalParams = Make<SoundGlobalParams>(m_systemAllocator);
    m_listener = Make<SoundListenerState>(m_systemAllocator);
    m_paramTables = Make<ResourceRefArray>(m_systemAllocator);

    if (m_volumes != nullptr) {
        // The ids must be in place before the loop that sends the volumes, since
        // SendCategoryVolume addresses the library by them.
        for (zk_int32 i = 0; i < kCategoryCount; ++i) m_volumes->ids[i] = ZKLY::FindCategoryId(kCategoryNames[i]);
        ZKLY::SetMasterVolume(m_volumes->master);
        for (zk_int32 i = 0; i < kCategoryCount; ++i) SendCategoryVolume(i);
    }
    if (m_globalParams != nullptr) {
        // All rows are registered before the first value is sent, because SendRoomParameter
        // reaches a category by its name.
        for (zk_uint32 row = 0; row < kGlobalParamCount; ++row)
            ZKLY::AddUserCategory(kGlobalParamRows[row].name, static_cast<zk_uint16>(row));
        for (zk_uint32 row = 0; row < kGlobalParamCount; ++row) {
            const GlobalParamRow& def = kGlobalParamRows[row];
            // With current equal to target, Update leaves the row alone until SetRoomReverb moves
            // it.
            m_globalParams->current[row] = m_globalParams->target[row] = Clamp(def.initial, def.minimum, def.maximum);
            SendRoomParameter(row);
        }
    }
    // The count is virtual and 0 in this class, so slots appear only when a derived class answers
    // more.
    if (m_paramTables != nullptr) m_paramTables->Reset(m_systemAllocator, GetParamTableCount());
    ZKLY::SetProjectCallback(&SoundManager::OnProjectCallback, nullptr);
    return true;
}

// Asks the parent for 16.5 + 1.75 + 4.75 = 23 MiB in all. The three allocators are set in either
// case; false means at least one role shares the parent's.
bool SoundManager::CreateHeaps(HeapMemory* heap) {
    using SoundManagerDetail::CreateSoundHeap;
    m_fmodAllocator = CreateSoundHeap(m_fmodHeap, heap, kFmodHeapSize, "Sound FMOD Heap");
    m_streamAllocator = CreateSoundHeap(m_streamHeap, heap, kStreamHeapSize, "Sound Stream Heap");
    m_persistentAllocator = CreateSoundHeap(m_persistentHeap, heap, kPersistentHeapSize, "Sound Persistent Heap");
    return m_fmodHeap.IsLive() && m_streamHeap.IsLive() && m_persistentHeap.IsLive();
}

// Must follow the library's shutdown, because the library allocates from these heaps. They go in
// the reverse of their creation order.
void SoundManager::ReleaseHeaps() {
    using SoundManagerDetail::ReleaseSoundHeap;
    ReleaseSoundHeap(m_persistentHeap, m_persistentAllocator);
    ReleaseSoundHeap(m_streamHeap, m_streamAllocator);
    ReleaseSoundHeap(m_fmodHeap, m_fmodAllocator);
}

void SoundManager::StartVoiceData(Memory& voiceData) {
    m_voiceData = 1;
    // A table left from an earlier call is reused. The allocator is passed twice, for placing the
    // table and as its constructor argument.
    if (m_voiceTable == nullptr) m_voiceTable = SoundManagerDetail::Make<VoiceTimingTable>(m_systemAllocator, m_systemAllocator);
    // Take receives a 32-bit size, so a larger buffer is refused rather than cut by the cast. The
    // flag stays set, and Finalize still destroys the empty table.
    if (m_voiceTable == nullptr || voiceData.GetSize() == 0 || voiceData.GetSize() > 0xFFFFFFFFu) return;
    m_voiceTable->Take(voiceData.GetData(), static_cast<zk_uint32>(voiceData.GetSize()));
}

// Ends the library but keeps the heaps and the voice table, which belong to Finalize. Update calls
// it too when the output device is gone, so a later Finalize finds m_running at 0 and only does
// the rest.
void SoundManager::Terminate() {
    using SoundManagerDetail::Destroy;
    if (m_running == 0) return;
    if (m_paramTables != nullptr) {
        ReleaseParamTables();
        m_paramTables->Clear();
    }
    if (m_globalParams != nullptr) {
        // The categories are removed by the row ids Start gave them, while the library is still
        // up.
        for (zk_uint32 row = 0; row < kGlobalParamCount; ++row) ZKLY::RemoveUserCategory(static_cast<zk_uint16>(row));
        Destroy(m_systemAllocator, m_globalParams);
    }
    Destroy(m_systemAllocator, m_volumes);
    Destroy(m_systemAllocator, m_paramTables);
    Destroy(m_systemAllocator, m_listener);
    // The library shuts down right after: its banks go with it.
    if (m_banks != nullptr) m_banks->DestroyAll();
    Destroy(m_systemAllocator, m_banks);
    ZKLY::UnloadMixerData();
    ZKLY::PostManagerOperation19();
    ZKLY::UnloadMultiChannelData();
    ZKLY::Finalize();
    // Cleared last, so the virtual ReleaseParamTables above still sees a running manager.
    m_running = 0;
}

void SoundManager::Finalize() {
    Terminate();
    // The voice table has its own flag because it outlives Terminate. m_systemAllocator is not
    // cleared there, so the table goes back to the allocator it came from.
    if (m_voiceData != 0) {
        SoundManagerDetail::Destroy(m_systemAllocator, m_voiceTable);
        m_voiceData = 0;
    }
    ReleaseHeaps();
}

// The time step is ignored: room values move by a fixed amount per call, so their speed follows
// the call rate.
void SoundManager::Update(zk_float32 dt) {
    (void)dt;
    if (m_running == 0) return;
    if (!ZKLY::HasOutputDevice()) {
        // Without an output the sound system ends until the process starts again.
        Terminate();
        return;
    }
    if (m_globalParams == nullptr) return;
    for (zk_uint32 row = 0; row < kGlobalParamCount; ++row) {
        zk_float32& current = m_globalParams->current[row];
        const zk_float32 target = m_globalParams->target[row];
        // Exact comparison works here because the last step assigns the target itself.
        if (current == target) continue;
        const zk_float32 step = SoundManagerDetail::kGlobalParamRows[row].step;
        const zk_float32 remaining = target > current ? target - current : current - target;
        // Stops a step from overshooting and swinging around the target. Going from 0 to 1, when
        // 0.02 is left, less than the step of about 0.033, the value becomes exactly 1 and the row
        // comes to rest.
        if (remaining < step) {
            current = target;
        } else {
            current += target > current ? step : -step;
        }
        SendRoomParameter(row);
    }
}

// Does no checks: the caller ensures that m_globalParams exists and that the row is below
// kGlobalParamCount.
void SoundManager::SendRoomParameter(zk_uint32 row) {
    ZKLY::SetCategoryVolumeByName(SoundManagerDetail::kGlobalParamRows[row].name, m_globalParams->current[row]);
}

// Does no checks either; m_volumes must exist and the category must lie in 0..2.
void SoundManager::SendCategoryVolume(zk_int32 category) {
    ZKLY::SetCategoryVolume(m_volumes->ids[category], m_volumes->volumes[category]);
}

void SoundManager::SetMasterVolumePercent(zk_uint8 percent) {
    if (m_running == 0 || percent == m_masterPercent) return;
    const zk_float32 volume = SoundManagerDetail::Clamp(static_cast<zk_float32>(percent) / 100.0f, 0.0f, 1.0f);
    if (m_volumes != nullptr) m_volumes->master = volume;
    ZKLY::SetMasterVolume(volume);
    // The raw percent is stored, not the clamped volume: 150 sends 1.0 but is remembered as 150,
    // so a following 100 is sent again.
    m_masterPercent = percent;
}

// Each half is a cubic in Bernstein form, with control values 0, 0.3, 0.5, 0.7 below the middle
// and 0.7, 0.9, 1, 1 above it. Both have the slope 0.6 in t at the join, so there is no kink. A
// setting of 0.25 gives t = 0.5 and a volume of 0.3875; 0.75 gives 0.925.
zk_float32 SoundManager::ApplyVolumeCurve(zk_float32 setting) {
    // Outside 0..1 the cubics turn back: a setting beyond an end counts as that end.
    const zk_float32 x = SoundManagerDetail::Clamp(setting, 0.0f, 1.0f);
    zk_float32 y;
    if (x < 0.5f) {
        const zk_float32 t = 2.0f * x;
        const zk_float32 u = 1.0f - t;
        y = 0.3f * 3.0f * u * u * t + 0.5f * 3.0f * u * t * t + 0.7f * t * t * t;
    } else {
        // A setting of exactly 0.5 lands here with t = 0 and gives 0.7, the value the first half
        // ends on.
        const zk_float32 t = 2.0f * (x - 0.5f);
        const zk_float32 u = 1.0f - t;
        y = 0.7f * u * u * u + 0.9f * 3.0f * u * u * t + 1.0f * 3.0f * u * t * t + 1.0f * t * t * t;
    }
    return SoundManagerDetail::Clamp(y, 0.0f, 1.0f);
}

void SoundManager::SetCategoryVolume(zk_int32 category, zk_float32 setting) {
    if (m_running == 0 || m_volumes == nullptr || category < 0 || category >= kCategoryCount) return;
    m_volumes->volumes[category] = ApplyVolumeCurve(setting);
    SendCategoryVolume(category);
}

// Answers the volume after the curve: a setting of 0.5 reads back as about 0.7. Feeding the result
// to SetCategoryVolume would apply the curve twice.
zk_float32 SoundManager::GetCategoryVolume(zk_int32 category) const {
    if (m_volumes == nullptr || category < 0 || category >= kCategoryCount) return 0.0f;
    return m_volumes->volumes[category];
}

void SoundManager::SetRoomReverb(zk_uint8 reverb, zk_uint8 delay, bool smooth) {
    if (m_running == 0 || m_globalParams == nullptr) return;
    for (zk_uint32 row = 0; row < kGlobalParamCount; ++row) {
        const SoundManagerDetail::GlobalParamRow& def = SoundManagerDetail::kGlobalParamRows[row];
        // With reverb 2 and delay 7, rows 0 and 2 get 2.0 while rows 1 and 3 are clamped to 4.0.
        const zk_float32 value =
            SoundManagerDetail::Clamp(static_cast<zk_float32>((row & 1u) == 0 ? reverb : delay), def.minimum, def.maximum);
        m_globalParams->target[row] = value;
        // An immediate change must be sent here, because Update finds current equal to target and
        // skips the row.
        if (!smooth) {
            m_globalParams->current[row] = value;
            SendRoomParameter(row);
        }
    }
}

zk_float32 SoundManager::GetRoomParameter(zk_uint32 row) const {
    return m_globalParams != nullptr && row < kGlobalParamCount ? m_globalParams->current[row] : 0.0f;
}

const char* SoundManager::GetRoomParameterName(zk_uint32 row) {
    return row < kGlobalParamCount ? SoundManagerDetail::kGlobalParamRows[row].name : nullptr;
}

void SoundManager::SetListener(const Matrix44& matrix) {
    if (m_running == 0 || m_listener == nullptr) return;
    // Kept unscaled, so GetListenerMatrix returns what was passed in.
    m_listener->matrix = matrix;
    // Row 3 holds the translation. Only this position is scaled; rows 1 and 2 are directions and
    // go out as they are.
    const Vector4& t = matrix.row[3];
    const Vector4 position{t.x * m_distanceScale, t.y * m_distanceScale, t.z * m_distanceScale, 1.0f};
    // A reference into the stored state, so lastPosition may be overwritten only after the
    // velocity has been taken from it.
    const Vector4& last = m_listener->lastPosition;
    const ZKLY::LYVector3 velocity{position.x - last.x, position.y - last.y, position.z - last.z};
    ZKLY::SetListenerVelocity(velocity, 0);
    const ZKLY::LYVector3 at{position.x, position.y, position.z};
    const ZKLY::LYVector3 forward{matrix.row[2].x, matrix.row[2].y, matrix.row[2].z};
    const ZKLY::LYVector3 up{matrix.row[1].x, matrix.row[1].y, matrix.row[1].z};
    ZKLY::SetListener(at, forward, up, 0);
    m_listener->lastPosition = position;
}

void SoundManager::GetListenerMatrix(Matrix44& matrix) const {
    matrix = m_listener != nullptr ? m_listener->matrix : Matrix44::Identity();
}

void SoundManager::TranslateSoundScene(const Vector4& offset) {
    // The library ignores the call while it is not running.
    ZKLY::TranslateEmittersAndListeners(offset.x, offset.y, offset.z);
}

void SoundManager::SetPaused(bool paused) {
    // A repeated call must not get through: pausing twice would also stop group 2 cues started
    // during the pause.
    if (m_running == 0 || (m_paused != 0) == paused) return;
    if (paused) {
        ZKLY::SetCueGroupPaused(0, true);
        ZKLY::StopCueGroup(2);
    } else {
        ZKLY::SetCueGroupPaused(0, false);
        ZKLY::StopCueGroup(3);
    }
    m_paused = paused ? 1 : 0;
}

void SoundManager::StopAllSounds() {
    if (m_running != 0) ZKLY::StopAllCues();
}

zk_float32 SoundManager::GetVoiceLength(const SoundID& id) const { return GetVoiceLength(id.GetName()); }

// Splits the digits after the first character into two table keys. For "v000100020003" the digits
// 0001 give a high part of 1 and 00020003 a low part of 20003. Four and eight digits both fit in
// 32 bits.
zk_float32 SoundManager::GetVoiceLength(const char* idName) const {
    if (m_voiceData == 0 || m_voiceTable == nullptr || idName == nullptr) return 0.0f;
    // Counting ends at 14, enough to tell 13 characters from more without walking a long string.
    zk_uint32 length = 0;
    while (length < 14 && idName[length] != 0) ++length;
    if (length != 13) return 0.0f;
    zk_uint32 high = 0;
    zk_uint32 low = 0;
    for (zk_uint32 i = 1; i < 13; ++i) {
        const char c = idName[i];
        if (c < '0' || c > '9') return 0.0f;
        zk_uint32& part = i < 5 ? high : low;
        part = part * 10 + static_cast<zk_uint32>(c - '0');
    }
    return m_voiceTable->GetLength(high, low);
}

// The count belongs to the process, so a stopped manager answers false even when releases are
// still counted.
bool SoundManager::IsBankReleasePending() const { return m_running != 0 && GetBankReleaseCount() != 0; }

zk_int32 SoundManager::GetBankReleaseCount() {
    SoundManagerDetail::BankReleaseCounter& counter = SoundManagerDetail::ReleaseCounter();
    counter.mutex.Lock(-1);
    // Copied under the lock; the count may have changed by the time the caller looks at it.
    const zk_int32 count = counter.count;
    counter.mutex.Unlock();
    return count;
}

// Static, because it is registered with the library as a plain function with a null user value. It
// may run on the sound thread's side, so it touches nothing but the locked counter.
zk_uint32 SoundManager::OnProjectCallback(const char* name, void* userValue, zk_uint32 code, zk_uint32 kind) {
    (void)name;
    (void)userValue;
    (void)code;
    // Kind 1: the release of an event project has ended. Results of project loads are ignored.
    if (kind == 1) ChangeBankReleaseCount(-1);
    return 0;
}

void SoundManager::ChangeBankReleaseCount(zk_int32 delta) {
    SoundManagerDetail::BankReleaseCounter& counter = SoundManagerDetail::ReleaseCounter();
    counter.mutex.Lock(-1);
    // A release reported for a project this manager did not count leaves the count at 0.
    if (delta > 0 || counter.count > 0) counter.count += delta;
    counter.mutex.Unlock();
}

const zk_wchar* SoundManager::GetMainBankPath(zk_uint32 index) {
    return index < kMainBankCount ? SoundManagerDetail::kMainBankPaths[index] : nullptr;
}

// The 0 for an index out of range is also a real type, so the answer alone does not show that the
// index was valid.
zk_uint32 SoundManager::GetMainBankType(zk_uint32 index) {
    return index < kMainBankCount ? SoundManagerDetail::kMainBankTypes[index] : 0;
}

SoundManager* GetSoundManager() { return SoundManagerDetail::g_manager; }
// Both pointers change together, so sound objects do not keep playing through a manager that was
// replaced or cleared.
void SetSoundManager(SoundManager* manager) {
    SoundManagerDetail::g_manager = manager;
    SetSoundPlayback(manager);
}

}  // namespace Sound
