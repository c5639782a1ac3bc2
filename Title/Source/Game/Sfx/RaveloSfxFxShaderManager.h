// The application's effect shader manager: the framework's programs plus those of the game's own
// draw entities (sword tracer, flicker, blink, tracer, radial blur) in entries 96-120, over
// declaration slots 10-14. Main thread only.
#pragma once

#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"

class RaveloSfxFxShaderManager : public SfxFxShaderManager {
public:
    static constexpr zk_int32 kFirstRow = 96;
    static constexpr zk_int32 kRowCount = 25;
    static constexpr zk_int32 kFirstDeclaration = 10;
    static constexpr zk_int32 kDeclarationCount = 5;

    explicit RaveloSfxFxShaderManager(ZKKR::ZKAllocator* allocator) : SfxFxShaderManager(allocator) {}
    ~RaveloSfxFxShaderManager() override;

    // The base's slots, then slots 10-14; false when the base fails.
    bool Initialize(SfxFxResourceManager* resources) override;
    // The base's rows, then rows 96-120.
    void LoadPrograms() override;

    // Rows 96-120 and the element tables of slots 10-14.
    static const SfxFxProgramRow* GetRows();
    static const SfxFxDeclarationTable* GetDeclarations();
};
