// Members of a view's draw state that the shadow and application-filter work fills later. Each
// keeps its final name and the calls the draw state makes on it; until then they hold no device
// resources and draw nothing. Delete a class here when its real one lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The cascaded-shadow scene: shadow maps of the cascades.
class GXCascadedShadowScene {
public:
    void Setup(zk_uint32 width, zk_uint32 height, zk_uint8 option1, zk_uint8 option2) {
        m_width = width;
        m_height = height;
        (void)option1;
        (void)option2;
        m_setUp = 1;
    }
    void Release() { m_setUp = 0; }
    bool IsSetUp() const { return m_setUp != 0; }
    // Ready once its maps exist; the stand-in is ready when set up.
    bool IsReady() const { return m_setUp != 0; }
    // Whether the cascade's map from the last frame can be kept; the stand-in never keeps one.
    bool IsCascadeReusable(zk_int32) const { return false; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }

private:
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint8 m_setUp = 0;
};

// The screen-space shadow of the main light.
class AppScreenSpaceShadow {
public:
    void Setup(zk_uint32 width, zk_uint32 height, zk_uint8 option3) {
        (void)width;
        (void)height;
        thirdOption = option3;
        m_setUp = 1;
    }
    void Release() { m_setUp = 0; }
    bool IsSetUp() const { return m_setUp != 0; }
    zk_uint8 thirdOption = 0;

private:
    zk_uint8 m_setUp = 0;
};

// Base of the application filters' stand-ins: a size and a frame-time update.
class RaveloDrawSceneStubFilter {
public:
    void Setup(zk_uint32 width, zk_uint32 height) {
        m_width = width;
        m_height = height;
    }
    void Update(zk_float32 dt) { m_time += dt; }
    void Release() {
        m_width = 0;
        m_height = 0;
    }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }

private:
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_float32 m_time = 0.0f;
};

class AppFogFilter : public RaveloDrawSceneStubFilter {};
class AppVolumeFogFilter : public RaveloDrawSceneStubFilter {
public:
    void SetupSecondSize(zk_uint32 width, zk_uint32 height) {
        secondWidth = width;
        secondHeight = height;
    }
    zk_uint32 secondWidth = 0;
    zk_uint32 secondHeight = 0;
};
class AppLightFilter : public RaveloDrawSceneStubFilter {};
class AppVignettingFilter : public RaveloDrawSceneStubFilter {};
class AppBlackOutFilter : public RaveloDrawSceneStubFilter {};
