// The application's material system as the game world reaches it: the environment value of the
// area the player entered, and the environment cube map the materials light with, installed from
// a capture or put back to the shader system's default cube.
//
// Contract: one process-wide instance at most (Current), made by the application with its model
// shaders and gone with them. Main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

// What InstallEnvironmentCubeMap writes when it falls back to the default cube.
struct EnvironmentCubeMapScales {
    zk_float32 scale[3] = {1.0f, 1.0f, 1.0f};
};

class MaterialSystem {
public:
    static constexpr zk_uint16 kDefaultEnvironmentValue = 50;

    MaterialSystem() = default;
    MaterialSystem(const MaterialSystem&) = delete;
    MaterialSystem& operator=(const MaterialSystem&) = delete;

    // Stores the value, 0 as the default 50, and answers what was stored.
    zk_uint16 SetEnvironmentValue(zk_uint16 value);
    zk_uint16 GetEnvironmentValue() const { return m_environmentValue; }

    // Holds a counted reference of the cube (null: none) with the caller's flag.
    void SetEnvironmentCubeMap(ZKGR::ZKTextureCube* cube, bool flag);
    ZKGR::ZKTextureCube* GetEnvironmentCubeMap() const { return m_environmentCube.Get(); }
    bool GetEnvironmentCubeMapFlag() const { return m_environmentFlag; }

    // The application's material system, or null.
    static MaterialSystem* Current();
    static void SetCurrent(MaterialSystem* system);

private:
    zk_uint16 m_environmentValue = kDefaultEnvironmentValue;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> m_environmentCube;
    bool m_environmentFlag = false;
};

// Makes the cube the current material system's environment cube map. Without a cube the shader
// system's default cube is installed (none when it has not loaded) and the scales, when given,
// become 1/128 each. False, and nothing changed, without a material system.
bool InstallEnvironmentCubeMap(ZKGR::ZKTextureCube* cube, bool flag, EnvironmentCubeMapScales* scales);
