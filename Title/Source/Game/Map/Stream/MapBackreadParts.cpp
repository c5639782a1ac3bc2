/*
 * Steps a map piece between unloaded and usable. Update drives the load state in the low nibble of
 * state (0 idle, 1 waiting, 3 in use, 2 leaving) towards the wanted state that SetWantedLevel
 * writes into the high nibble. The want itself is counted in the upper bits of the loader's
 * stateWord, beside the loader's own state, so taking and dropping it must leave the lower bits
 * alone.
 */
#include "Title/Source/Game/Map/Stream/MapBackreadParts.h"

#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"

MapPartsBackreadComponent::~MapPartsBackreadComponent() { DropReference(); }

ZKRF::ZKRuntimeClass* MapPartsBackreadComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapPartsBackreadComponent>();
}

bool MapPartsBackreadComponent::IsWanted() const { return GetWantedState() >= 3 && (hold & 1) == 0; }

bool MapPartsBackreadComponent::IsLoaderReady() const {
    // The want count shares this word, so it is masked away before the state is compared.
    return m_loader != nullptr && (m_loader->stateWord & MapAreaSceneryLoader::kStateMask) == MapAreaSceneryLoader::kStateReady;
}

void MapPartsBackreadComponent::TakeReference() {
    if (m_holdsReference || m_loader == nullptr) return;
    // The count saturates rather than wrap into the state bits.
    if ((m_loader->stateWord | MapAreaSceneryLoader::kStateMask) == 0xFFFF) return;
    m_loader->stateWord = static_cast<zk_uint16>(m_loader->stateWord + MapAreaSceneryLoader::kWantUnit);
    m_holdsReference = true;
}

void MapPartsBackreadComponent::DropReference() {
    if (!m_holdsReference) return;
    m_holdsReference = false;
    // A word below one want unit has a count of zero, and subtracting from it would wrap.
    if (m_loader == nullptr || m_loader->stateWord < MapAreaSceneryLoader::kWantUnit) return;
    m_loader->stateWord = static_cast<zk_uint16>(m_loader->stateWord - MapAreaSceneryLoader::kWantUnit);
}

void MapPartsBackreadComponent::SetLoadState(zk_uint8 loadState) {
    state = static_cast<zk_uint8>((state & 0xF0) | (loadState & 0x0F));
}

void MapPartsBackreadComponent::Update(const GameFrameRecord* frame) {
    (void)frame;
    const bool wanted = IsWanted();
    switch (GetLoadState()) {
        case 0:
            if (wanted) {
                TakeReference();
                SetLoadState(1);
            } else {
                DropReference();
            }
            break;
        case 1:
            if (!wanted) {
                DropReference();
                SetLoadState(0);
                break;
            }
            TakeReference();
            // Without a loader this stays false, so a wanted piece waits in state 1 until it is
            // unwanted.
            if (IsLoaderReady() && TryTakeLoadBudget()) {
                NotifyActivate(0, 1);
                SetLoadState(3);
            }
            break;
        case 2:
            DropReference();
            SetLoadState(0);
            break;
        case 3:
            // A hold of 2 or more keeps the level although it is unwanted. The budget comes last
            // in the test, so a piece that stays takes none.
            if (!wanted && hold < 2 && TryTakeUnloadBudget()) {
                NotifyDeactivate(0, 1);
                // The reference is kept through state 2 and dropped by the next update, after the
                // listeners have been told.
                SetLoadState(2);
            } else {
                TakeReference();
            }
            break;
        default:
            break;
    }
    RefreshLevel();
}

const void* MapPartsBackreadComponent::GetModelResource(zk_int32 level) const {
    return (level == -1 || level == 0) && m_loader != nullptr ? m_loader->modelData : nullptr;
}

void MapPartsBackreadComponent::SetWantedLevel(zk_int32 request) {
    if (request > 1)
        state = static_cast<zk_uint8>((state & 0x0F) | 0x30);
    else if (request == 1)
        state = static_cast<zk_uint8>(state & 0x0F);
}

bool MapPartsBackreadComponent::IsReady(zk_int32 level) const { return (level == -1 || level == 0) && IsLoaderReady(); }

bool MapPartsBackreadComponent::IsSettled() const {
    const bool levelWanted = GetWantedState() >= 3;
    // A wanted piece that is blocked by hold in state 0 is not settled, since the wanted state is
    // tested here without the hold.
    if (GetLoadState() == 3) return levelWanted && IsLoaderReady();
    return GetLoadState() == 0 && !levelWanted;
}
