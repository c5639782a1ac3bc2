// The application's holder of the shaders used for debug drawing. The application creates it on
// the debug heap through its debug-manager hook, initialises it during start-up and finalises it
// at shutdown; AppDebugManager is the game's, with the same behaviour.
#pragma once

#include "Framework/Source/Draw/Context/SimpleShaderSet.h"

class DebugManager {
public:
    // The debug heap, which the shader set is bound to.
    static constexpr zk_int32 kDebugHeapId = 15;

    DebugManager();
    virtual ~DebugManager();
    DebugManager(const DebugManager&) = delete;
    DebugManager& operator=(const DebugManager&) = delete;

    // Called once per application update, after the sound manager's; empty here, for derived
    // managers.
    virtual void Update() {}
    // The shader set releases what it holds and loads its shaders, and this becomes the current
    // debug manager; true.
    virtual bool Initialize();
    // The shader set releases its shaders; this stops being the current debug manager.
    virtual void Finalize();

    const SimpleShaderSet& GetShaderSet() const { return m_shaderSet; }
    // The debug manager between its Initialize and Finalize (the application's), else null; and
    // its shader set, which debug drawing anywhere in the game binds.
    static DebugManager* GetCurrent();
    static const SimpleShaderSet* GetCurrentShaderSet();
    zk_uint32 GetSetting32() const { return m_setting32; }
    zk_uint16 GetSetting16() const { return m_setting16; }
    zk_uint8 GetSetting8() const { return m_setting8; }

private:
    SimpleShaderSet m_shaderSet;
    zk_uint32 m_setting32;
    zk_uint16 m_setting16;
    zk_uint8 m_setting8;
};
