// The sign manager's parts, steps, listeners and slots (SignManager.h).
#include "Title/Source/Game/Sign/SignManager.h"

#include <new>

#include "Title/Source/Game/Sign/ActiveSignManager.h"
#include "Title/Source/Game/Sign/BloodMessageSetCtrl.h"
#include "Title/Source/Game/Sign/BloodstainSetCtrl.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignPreviewCtrl.h"
#include "Title/Source/Game/Sign/SignSetCtrlManager.h"
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"
#include "Title/Source/Network/Server/NetSvrSignEventListener.h"

namespace SignManagerDetail {

// The network parameter offset of the preview's wait time.
constexpr zk_int32 kPreviewWaitAt = 48;
// The array is sized by kWatchedTypeCount: too many entries fail to compile, too few leave zeros
// at the end.
constexpr zk_int32 kPreviewTypes[SignPreviewCtrl::kWatchedTypeCount] = {1, 2, 3, 4, 5, 6};

// Answers null when there is no allocator or no memory, which Initialize treats as a failed part.
// What it makes has to go back through Destroy with the same allocator.
template <typename T, typename... A>
T* Make(ZKKR::ZKAllocator* allocator, A&&... args) {
    void* block = allocator != nullptr ? allocator->AllocateAligned(sizeof(T), alignof(T)) : nullptr;
    return block != nullptr ? ::new (block) T(static_cast<A&&>(args)...) : nullptr;
}

// The object was built by placement new, so its destructor is called by hand before the memory is
// freed. The caller's pointer is nulled, which makes a second call harmless.
template <typename T>
void Destroy(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

bool Contains(const std::vector<SignBlockKey>& blocks, const SignBlockKey& key) {
    for (const SignBlockKey& block : blocks)
        if (block == key) return true;
    return false;
}

}  // namespace SignManagerDetail

// The front entry is the current block. From [A], entering B gives [B, A]; entering C then gives
// [C, B] and A drops out, while going back to A instead gives [A, B].
bool SignBlockAllocStrategy::Enter(const SignBlockKey& key) {
    if (m_blocks.empty()) {
        m_blocks.push_back(key);
        return true;
    }
    if (m_blocks.front() == key) return false;
    // Copied, not referenced: clear destroys the element that front refers to.
    const SignBlockKey previous = m_blocks.front();
    m_blocks.clear();
    m_blocks.push_back(key);
    m_blocks.push_back(previous);
    return true;
}

SignManager::SignManager(ZKKR::ZKAllocator* allocator, SignWorldServices* world, SignWorld* setWorld)
    : m_allocator(allocator),
      m_world(world != nullptr ? world : &SignWorldServices::Game()),
      m_setWorld(setWorld != nullptr ? setWorld : &SignGameSetWorld()) {}

SignManager::~SignManager() { Finalize(); }

bool SignManager::Initialize() {
    using namespace SignManagerDetail;
    if (m_initialized) return false;
    // Set before any part exists, because Finalize returns at once while it is false and the
    // failure paths below need it to tear down what was already made.
    m_initialized = true;
    // The slots come first: the sets receive this manager as their host, and their slot requests
    // end up in m_activeSigns.
    m_activeSigns = Make<ActiveSignManager>(m_allocator, m_allocator, kSlotCount, *m_world, this);
    if (m_activeSigns == nullptr || !m_activeSigns->Initialize()) {
        Finalize();
        return false;
    }
    m_setCtrls = Make<SignSetCtrlManager>(m_allocator, m_allocator, m_setWorld, static_cast<SignSetHost*>(this));
    if (m_setCtrls == nullptr || !m_setCtrls->Initialize()) {
        Finalize();
        return false;
    }
    m_blocks = Make<SignBlockAllocStrategy>(m_allocator);
    // A missing parameter block reads 0: the preview then starts at once.
    m_preview = m_blocks != nullptr ? Make<SignPreviewCtrl>(m_allocator, m_allocator, m_world->ParamFloat(kPreviewWaitAt),
                                                            kPreviewTypes)
                                    : nullptr;
    m_eventAreas = m_preview != nullptr ? Make<SignEventAreaManager>(m_allocator, m_allocator) : nullptr;
    // One test covers three parts: a missing block strategy leaves the preview null, and a missing
    // preview leaves the areas null.
    if (m_eventAreas == nullptr) {
        Finalize();
        return false;
    }
    return true;
}

// Takes the parts down in the reverse order of Initialize, so a slot release that reaches the host
// while the sets finalise still finds the slots. Parts may be null after a failed Initialize. The
// listeners stay registered.
void SignManager::Finalize() {
    using namespace SignManagerDetail;
    if (!m_initialized) return;
    Destroy(m_allocator, m_eventAreas);
    Destroy(m_allocator, m_preview);
    Destroy(m_allocator, m_blocks);
    if (m_setCtrls != nullptr) m_setCtrls->Finalize();
    Destroy(m_allocator, m_setCtrls);
    if (m_activeSigns != nullptr) m_activeSigns->Finalize();
    Destroy(m_allocator, m_activeSigns);
    m_currentBlocks.clear();
    m_initialized = false;
}

// Leaves the block lists, the preview control and the listeners as they are; without the parts it
// does nothing.
void SignManager::Reset() {
    if (m_eventAreas != nullptr) m_eventAreas->Clear();
    if (m_activeSigns != nullptr) m_activeSigns->ReleaseAll();
    ResetSets();
}

void SignManager::ResetSets() {
    if (m_setCtrls != nullptr) m_setCtrls->ResetAll();
}

// Only the difference between the old and new lists is reported. From [B, A] to C the list becomes
// [C, B]: A is left, C is entered and B hears nothing. From [B, A] back to A only the order
// changes, so there is no event at all.
void SignManager::FollowBlock() {
    SignBlockKey key;
    if (!m_world->GetObserverBlock(&key)) return;
    if (!m_blocks->Enter(key)) return;
    // Copied before the assignment below, since both loops compare against the old list. All
    // leaves go out before the first enter.
    const std::vector<SignBlockKey> old = m_currentBlocks;
    m_currentBlocks = m_blocks->GetBlocks();
    for (const SignBlockKey& block : old) {
        if (SignManagerDetail::Contains(m_currentBlocks, block)) continue;
        // The sets are told before the listeners, and by area index; the listeners get the map id
        // of that area.
        m_setCtrls->OnBlockLeave(block.area, static_cast<zk_uint32>(block.group));
        const zk_int32 mapId = m_world->GetMapIdOfArea(block.area);
        for (SignEventListener* listener : m_listeners) listener->OnBlockLeave(mapId, block.group);
    }
    for (const SignBlockKey& block : m_currentBlocks) {
        if (SignManagerDetail::Contains(old, block)) continue;
        m_setCtrls->OnBlockEnter(block.area, static_cast<zk_uint32>(block.group));
        const zk_int32 mapId = m_world->GetMapIdOfArea(block.area);
        for (SignEventListener* listener : m_listeners) listener->OnBlockEnter(mapId, block.group);
    }
}

void SignManager::DeliverPreviewEvents() {
    // The events are taken into a local list, so a listener that calls EndPreview cannot change
    // the list being walked.
    std::vector<SignPreviewCtrl::Event> events;
    m_preview->TakeEvents(&events);
    for (const SignPreviewCtrl::Event& event : events) {
        for (SignEventListener* listener : m_listeners) {
            if (event.kind == SignPreviewCtrl::kEventStart) listener->OnPreviewStart(event.handle);
            else if (event.kind == SignPreviewCtrl::kEventEnd) listener->OnPreviewEnd(event.handle);
        }
    }
}

// Without an observed block the whole step is skipped, so the sets, slots and preview receive no
// frame time.
void SignManager::Update(zk_float32 frameTime) {
    if (!m_initialized) return;
    SignBlockKey observed;
    if (!m_world->GetObserverBlock(&observed)) return;
    // Blocks come first, so the sets have heard of entered and left blocks before their own
    // update. Preview events are delivered last, in the same frame the preview raises them.
    FollowBlock();
    m_setCtrls->Update(frameTime);
    m_activeSigns->Update(frameTime);
    m_preview->Update(frameTime, *this);
    DeliverPreviewEvents();
}

bool SignManager::AddListener(SignEventListener* listener) {
    // Refusing null here lets the delivery loops call each entry without a test.
    if (listener == nullptr || m_listeners.size() >= kMaxListeners) return false;
    for (SignEventListener* held : m_listeners)
        if (held == listener) return false;
    m_listeners.push_back(listener);
    return true;
}

bool SignManager::RemoveListener(SignEventListener* listener) {
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (*it != listener) continue;
        // The erase invalidates the iterator, so the loop has to end here.
        m_listeners.erase(it);
        return true;
    }
    return false;
}

// The sets decide: if they refuse the handle, nothing is marked and no listener hears of it.
bool SignManager::UseSign(zk_uint32 handle) {
    if (handle == 0 || m_setCtrls == nullptr) return false;
    if (!m_setCtrls->UseSign(handle)) return false;
    // The mark is kept by sign type, not by handle. m_activeSigns needs no test of its own,
    // because it is made before m_setCtrls and destroyed after it.
    m_activeSigns->MarkInUse(static_cast<zk_int32>(SignHandleBits::TypeOf(handle)));
    // A copy: a listener may leave while it hears the use.
    const std::vector<SignEventListener*> listeners = m_listeners;
    for (SignEventListener* listener : listeners) listener->OnSignUsed(handle);
    return true;
}

// Counterpart of UseSign: the type's mark and the sets' use are ended before the listeners are
// told. The reason is only passed on to them.
void SignManager::EndSignUse(zk_uint32 handle, zk_int32 reason) {
    if (!m_initialized) return;
    const zk_uint32 type = SignHandleBits::TypeOf(handle);
    m_activeSigns->ClearInUse(static_cast<zk_int32>(type));
    m_setCtrls->EndUse(type);
    const std::vector<SignEventListener*> listeners = m_listeners;
    for (SignEventListener* listener : listeners) listener->OnSignUseEnded(handle, reason);
}

void SignManager::EndPreview(zk_uint32 handle) {
    if (m_preview != nullptr) m_preview->RequestEnd(handle);
}

void SignManager::ForgetBlock() {
    if (m_blocks != nullptr) m_blocks->Clear();
}

void SignManager::AddExclusionArea(const MapGeneralBloodMsgDisableLocation* location) {
    if (m_eventAreas != nullptr) m_eventAreas->Add(location);
}

void SignManager::RemoveExclusionArea(zk_int32 mapId, zk_int32 locationId) {
    if (m_eventAreas != nullptr) m_eventAreas->Remove(mapId, locationId);
}

bool SignManager::IsPlacementAllowed(const Vector4& position) const {
    // Without an area list nothing is excluded, so the position is allowed.
    return m_eventAreas == nullptr || m_eventAreas->IsPlacementAllowed(position);
}

zk_uint32 SignManager::AcquireSignSlot(zk_uint32 handle, zk_int32 areaIndex, const Vector4& position, zk_float32 yaw,
                                       zk_uint32 priority, bool touchable) {
    (void)areaIndex;
    if (m_activeSigns == nullptr) return kNoSlot;
    const zk_int32 index = m_activeSigns->Acquire(handle, position.x, position.y, position.z, yaw,
                                                  static_cast<zk_int32>(priority), touchable);
    // A negative index means no slot was given and becomes kNoSlot.
    return index >= 0 ? static_cast<zk_uint32>(index) : kNoSlot;
}

void SignManager::ReleaseSignSlot(zk_uint32 slot, zk_uint32 handle) {
    if (m_activeSigns != nullptr) m_activeSigns->Release(handle, static_cast<zk_int32>(slot));
}

void SignManager::SetSignSlotTouchable(zk_uint32 slot, bool on) {
    const ActiveSignManager::Slot* held = m_activeSigns != nullptr ? m_activeSigns->GetSlot(static_cast<zk_int32>(slot)) : nullptr;
    // The caller names only the slot, so the handle comes from the slot itself; an index without a
    // slot is ignored.
    if (held != nullptr) m_activeSigns->SetTouchable(held->handle, static_cast<zk_int32>(slot), on);
}

// Answers 1 when the slot does not hold this handle or the handle is 0, 2 when another slot is the
// nearest of the type, 3 when it is the nearest but its guide is absent or off, and 4 when that
// guide is on, which includes waiting and suspended.
zk_int32 SignManager::GetSignSlotInteractState(zk_uint32 slot, zk_uint32 handle) const {
    const ActiveSignManager::Slot* held = m_activeSigns != nullptr ? m_activeSigns->GetSlot(static_cast<zk_int32>(slot)) : nullptr;
    if (held == nullptr || held->handle != handle || handle == 0) return 1;
    if (m_activeSigns->NearestSlotOfType(static_cast<zk_int32>(SignHandleBits::TypeOf(handle))) !=
        static_cast<zk_int32>(slot))
        return 2;
    return held->keyGuide != nullptr && held->keyGuide->GetState() != SignKeyGuideCtrl::kOff ? 4 : 3;
}

bool SignManager::IsInMessageExclusionArea(const Vector4& position) const { return !IsPlacementAllowed(position); }

SignParam* SignManager::FindSign(zk_uint32 handle) const {
    return m_setCtrls != nullptr ? m_setCtrls->FindSign(handle) : nullptr;
}

// Looks the record up by handle at the time of the call, so a sign that has gone since the prompt
// was offered answers false.
bool SignManager::IsSignUsable(const SignKeyGuideEntity* entity) const {
    return entity != nullptr && entity->GetSignHandle() != 0 && FindSign(entity->GetSignHandle()) != nullptr;
}

SignKeyGuideEntity* SignManager::GetKeyGuideEntity(zk_uint32 index) const {
    return m_activeSigns != nullptr ? m_activeSigns->GetKeyGuideEntity(index) : nullptr;
}

// A missing summon controller and a handle without a record both answer 0, the same as a sign
// without a special character.
zk_int32 SignManager::GetSpecialCharacterIdOfSign(zk_uint32 handle) const {
    SummonSignSetCtrl* summons = m_setCtrls != nullptr ? m_setCtrls->GetSummonSignSetCtrl() : nullptr;
    if (summons == nullptr) return 0;
    const SummonSignParam* record = summons->FindSign(handle);
    return record != nullptr ? summons->GetSpecialCharacterId(record) : 0;
}
