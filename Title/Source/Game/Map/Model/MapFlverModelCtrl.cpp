/*
 * Holds back drawing unless the area's floor groups allow it, and runs the cut-scene fade.
 * DrawModel, Draw and IsVisible all ask MeetsFloorGroups first, while Update and SetOwnerOpacity
 * both write the product of fade and owner opacity into the colour's w.
 */
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"

#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"

MapFlverModelCtrl::MapFlverModelCtrl(ZKKR::ZKAllocator* allocator, const MapAreaInfo* areaInfo)
    : AppFlverModelCtrl(allocator), m_areaInfo(areaInfo) {}

MapFlverModelCtrl::~MapFlverModelCtrl() = default;

bool MapFlverModelCtrl::MeetsFloorGroups() const {
    if (m_areaInfo == nullptr) return false;
    const MapGroupMask& floor = m_areaInfo->groupMasks[0];
    // One shared bit in any of the four words is enough.
    for (zk_int32 i = 0; i < 4; ++i)
        if ((floor.words[i] & m_drawGroups.words[i]) != 0) return true;
    return false;
}

void MapFlverModelCtrl::Update(zk_float32 frameTime) {
    if (m_fading != 0) {
        // With frames of 0.1 s a requested fade goes 1.0, 0.9, 0.8 and holds at 0.5. The clamp
        // makes the way back end at exactly 1, which the equality test below relies on.
        zk_float32 opacity = m_fadeOut != 0 ? m_opacity - frameTime : m_opacity + frameTime;
        if (opacity < kMinOpacity) opacity = kMinOpacity;
        if (opacity > kMaxOpacity) opacity = kMaxOpacity;
        m_opacity = opacity;
        if (opacity == kMaxOpacity) m_fading = 0;
    }
    // A request lasts for one update, so without a new one the next update fades back in.
    m_fadeOut = 0;
    colour = Vector4{1.0f, 1.0f, 1.0f, m_opacity * m_ownerOpacity};
    AppFlverModelCtrl::Update(frameTime);
}

void MapFlverModelCtrl::SetOwnerOpacity(zk_float32 opacity) {
    // A NaN compares false both ways: it counts as fully transparent rather than reaching the draw.
    m_ownerOpacity = opacity > 0.0f ? (opacity < kMaxOpacity ? opacity : kMaxOpacity) : 0.0f;
    colour.w = m_opacity * m_ownerOpacity;
}

void MapFlverModelCtrl::DrawModel(GXDrawCommandList* pass, const ModelDrawTemplate& request) {
    if (!MeetsFloorGroups()) return;
    AppFlverModelCtrl::DrawModel(pass, request);
}

void MapFlverModelCtrl::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    if (!MeetsFloorGroups()) return;
    AppFlverModelCtrl::Draw(context, passRecord);
}

bool MapFlverModelCtrl::IsVisible() const { return MeetsFloorGroups() && drawEnabled != 0; }
