// The blink draw entity: a textured quad (or one quad per attachment point of the effect) whose
// up to five channels flash on their own random cycles of full brightness, dimming, a hold at the
// minimum and re-brightening. The host fills a 144-byte frame record on the main thread; the
// entity draws from it when the draw list replays, with one of ten programs. Draw is O(channels).
#pragma once

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"

class XorShiftRandom;
namespace ZKGR {
class ZKTextureBase;
}
namespace FX4CG {
class FXCGShaderContextEntity;
}
struct DrawEntityReleaseList;
struct SfxUserDataRecord;

// The blink's once-read action parameters.
struct SfxFxBlinkSettings : SfxFxDrawStateRoutines::QuadSettings {
    zk_int32 dimShortest = 0, dimLongest = 0;
    zk_int32 waitShortest = 0, waitLongest = 0;
    zk_int32 holdShortest = 0, holdLongest = 0;
    zk_float32 minimum = 0.0f;
    // 1 scales the channel colour by the cycle, 2 picks the atlas cell by it.
    zk_int32 cycleUse = 0;
    zk_int32 columns = 0;
    zk_int32 frameCount = 0;
    zk_float32 featherDistance = -1.0f;
    zk_int32 loopStart = -1;
    zk_int32 fadeStart = -1;
    zk_int32 repetitions = 0;
    zk_int32 fadeFrames = 0;
    // Parameter 28: a channel's alpha follows its fade; clear, the channel keeps its full alpha
    // until the fade has run out.
    bool fadeAlpha = false;
    bool anchoredLeft = false;
    zk_int32 flashPercentage = 0;
};

// The frame record the host writes for each draw (144 bytes).
struct alignas(16) SfxFxBlinkFrameParams {
    zk_float32 elapsed;
    zk_float32 pad0[3];
    PosQuat placement;
    Matrix34 world;
    zk_float32 width;
    zk_float32 height;
    zk_float32 pad1[2];
    Vector4 colourA;
    Vector4 colourB;
};
static_assert(sizeof(SfxFxBlinkFrameParams) == 144 && offsetof(SfxFxBlinkFrameParams, placement) == 16 &&
                  offsetof(SfxFxBlinkFrameParams, world) == 48 && offsetof(SfxFxBlinkFrameParams, width) == 96 &&
                  offsetof(SfxFxBlinkFrameParams, colourA) == 112 && offsetof(SfxFxBlinkFrameParams, colourB) == 128,
              "the blink's frame record is 144 bytes in its fixed layout");

class SfxFxDrawEntityBlink : public FX4CG::FXCGDrawEntity {
public:
    static constexpr zk_int32 kChannels = 5;
    static constexpr zk_int32 kVertexSize = 64;
    static constexpr zk_int32 kProgramBase = 109;

    struct Channel {
        zk_uint32 dim = 0, wait = 0, hold = 0;
        zk_float32 cycleTime = 1.0f;
        zk_float32 fadeLength = 0.0f;
        zk_float32 shown = 0.0f;
        zk_float32 loopLength = 0.0f;
        zk_uint8 flash = 0;
        zk_uint8 active = 0;
    };

    // random: the game's shared generator, none without a game manager; worldPresent: the world
    // object exists (only then are the fade lengths varied). Takes one reference of texture.
    SfxFxDrawEntityBlink(void* instanceNode, ZKKR::ZKAllocator* owner, FX4CG::FXCGShaderContextEntity* shaderContext,
                         ZKGR::ZKTextureBase* texture, const SfxFxBlinkSettings& settings, XorShiftRandom* random,
                         bool worldPresent, bool releaseWhenFaded);
    ~SfxFxDrawEntityBlink() override;

    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    // The draw with its inputs resolved; attachment none draws nothing.
    void DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs, const SfxFxBlinkFrameParams& frame,
                  const SfxUserDataRecord* attachment);

    // The intensity of a cycle of dimming d, wait w and hold h ticks at cycle time t, and the
    // factor f the channel colour takes (0 during the hold).
    static zk_float32 CycleIntensity(zk_uint32 d, zk_uint32 w, zk_uint32 h, zk_float32 minimum, zk_float32 t,
                                     zk_float32* factor);
    zk_int32 SelectProgram() const;
    const Channel& GetChannel(zk_int32 i) const { return m_channels[i]; }
    // The intensity each channel had at the last draw.
    zk_float32 GetIntensity(zk_int32 i) const { return m_intensity[i]; }
    // Loop length (frames, repetitions included) and fade-range size of the atlas schedule.
    zk_int32 GetLoopFrames() const { return m_loopFrames; }
    zk_int32 GetFadeFrames() const { return m_fadeRangeFrames; }

private:
    void StepCycle(Channel& channel, zk_float32 elapsed, zk_float32* intensity, zk_float32* factor);
    // The atlas cell (u0, v0, u1, v1) of a channel.
    void CellOf(const Channel& channel, zk_float32 factor, zk_float32 fade, zk_float32 cell[4]) const;

    FX4CG::FXCGShaderContextEntity* m_shaderContext;
    ZKGR::ZKTextureBase* m_texture;
    SfxFxBlinkSettings m_settings;
    XorShiftRandom* m_random;
    bool m_releaseWhenFaded;
    zk_float32 m_maximum = 1.0f;
    zk_int32 m_rows = 0;
    zk_int32 m_loopFirst = -1;
    zk_int32 m_loopFrames = 0;
    zk_int32 m_fadeFirst = -1;
    zk_int32 m_fadeRangeFrames = 0;
    Channel m_channels[kChannels];
    zk_float32 m_intensity[kChannels] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 m_points[4] = {};
    zk_uint8 m_pointCount = 0;
};

// Action 20002's host.
class SfxFxDrawEntityHostBlink : public SfxFxCustomDrawEntityHost {
public:
    // random and worldPresent as for the entity; allocator: where the entity is made (none made
    // leaves the host without one, and its Draw then draws nothing).
    SfxFxDrawEntityHostBlink(SfxSystem* sfx, const FFX::FXParamList* params, const zk_float32* start,
                             FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                             DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext,
                             XorShiftRandom* random, bool worldPresent);

    bool Draw(FX4CG::FXCGDrawPass* pass) override;

    // The action's parameters 12 to 30 (the texture id returned apart).
    static SfxFxBlinkSettings ReadSettings(const FFX::FXParamList* params, const FFX::FXEffectInstance* node,
                                           const SfxFxDrawStateRoutines::QuadParams& quad, zk_int32* textureId);

private:
    SfxFxDrawStateRoutines::QuadParams m_quad;
    bool m_anchoredLeft = false;
};
