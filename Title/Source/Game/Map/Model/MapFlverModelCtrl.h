// The model control of map pieces and objects: it draws the model only while the owner's draw
// groups meet the floor groups of the entity's area (the area's first group mask), and fades the
// model down to half opacity while a cut-scene keeps asking for it, one unit of opacity per second
// each way. The owner's own opacity (a map object's state fading its model) multiplies that fade.
// Main thread only; the gate and the fade step are O(1) on top of the base.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

struct MapAreaInfo;

class MapFlverModelCtrl : public AppFlverModelCtrl {
public:
    static constexpr zk_float32 kMinOpacity = 0.5f;
    static constexpr zk_float32 kMaxOpacity = 1.0f;

    // areaInfo may be null: then no floor groups exist and nothing is drawn.
    MapFlverModelCtrl(ZKKR::ZKAllocator* allocator, const MapAreaInfo* areaInfo);
    ~MapFlverModelCtrl() override;

    // The fade step (opacity times the owner's opacity into the colour), then the base update.
    void Update(zk_float32 frameTime) override;
    // The base's draw, only while the draw groups meet the floor groups.
    void DrawModel(GXDrawCommandList* pass, const ModelDrawTemplate& request) override;
    using AppFlverModelCtrl::Draw;
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;
    // Whether the model would be drawn: the floor groups meet the draw groups and the owner has
    // not switched drawing off.
    virtual bool IsVisible() const;

    // Asked once per frame while the model must stay faded.
    void RequestFadeOut() {
        m_fadeOut = 1;
        m_fading = 1;
    }
    void SetDrawGroups(const MapGroupMask& groups) { m_drawGroups = groups; }
    const MapGroupMask& GetDrawGroups() const { return m_drawGroups; }
    const MapAreaInfo* GetAreaInfo() const { return m_areaInfo; }
    bool MeetsFloorGroups() const;
    zk_float32 GetOpacity() const { return m_opacity; }
    bool IsFading() const { return m_fading != 0; }
    // The owner's opacity, clamped to 0..1; it goes into the colour at once and at every update.
    void SetOwnerOpacity(zk_float32 opacity);
    zk_float32 GetOwnerOpacity() const { return m_ownerOpacity; }
    // The model's four colour channels as 8-bit alphas (255: fully shown), kept for the draw path;
    // a channel out of range reads 255.
    zk_uint8 GetChannelAlpha(zk_int32 channel) const {
        return channel >= 0 && channel < 4 ? m_channelAlphas[channel] : 255;
    }
    void SetChannelAlphas(const zk_uint8 (&alphas)[4]) {
        for (zk_int32 i = 0; i < 4; ++i) m_channelAlphas[i] = alphas[i];
    }

    // The instance's two colour bytes, which the object's shaders read as tint levels; a map
    // object's snap record fades them in and out.
    zk_uint8 colourBytes[2] = {0, 0};
    // The local-view value (0 at construction): a disguise the local player wears sets it to 10.
    zk_int32 localViewValue = 0;

private:
    const MapAreaInfo* m_areaInfo;
    MapGroupMask m_drawGroups = MapGroupMask::All();
    zk_uint8 m_fadeOut = 0;
    zk_uint8 m_fading = 0;
    zk_float32 m_opacity = kMaxOpacity;
    zk_float32 m_ownerOpacity = kMaxOpacity;
    zk_uint8 m_channelAlphas[4] = {255, 255, 255, 255};
};
