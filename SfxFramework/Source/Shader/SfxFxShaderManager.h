// The effect framework's shader programs: 128 program entries (vertex program, fragment program,
// vertex declaration) addressed by program index, and the 26 vertex declaration slots the entries
// share. Initialize builds declaration slots 0-9; LoadPrograms binds entries 0-95 by name from the
// shader resources the binders registered; the application's subclass adds its own slots and rows.
// A name that is not found leaves that program of the entry empty. Main thread only; LoadPrograms
// is one name look-up per program.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {
class ZKPixelShader;
class ZKVertexDeclaration;
class ZKVertexShader;
struct ZKVertexElement;
}  // namespace ZKGR

class SfxFxResourceManager;

// One program: binding it sets the vertex program, the fragment program and the declaration on the
// draw context, in that order. An empty reference unbinds that stage.
struct SfxFxProgramEntry {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexShader> vertexProgram;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKPixelShader> fragmentProgram;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> vertexDeclaration;
};

// One row of a program-name table: the entry it fills, its two resource names and its declaration.
struct SfxFxProgramRow {
    zk_int32 index;
    const zk_wchar* vertexName;
    const zk_wchar* fragmentName;
    zk_int32 declaration;
};

// The class library's element type and usage codes that the declaration tables use.
namespace SfxFxVertexElementCode {
constexpr zk_uint32 kFloat1 = 0;
constexpr zk_uint32 kFloat2 = 1;
constexpr zk_uint32 kFloat3 = 2;
constexpr zk_uint32 kFloat4 = 3;
constexpr zk_uint32 kColor = 16;
constexpr zk_uint32 kUByte4N = 19;
constexpr zk_uint32 kHalf2 = 45;
constexpr zk_uint32 kHalf4 = 46;
constexpr zk_uint32 kPosition = 0;
constexpr zk_uint32 kNormal = 3;
constexpr zk_uint32 kTexCoord = 5;
constexpr zk_uint32 kTangent = 6;
constexpr zk_uint32 kBinormal = 7;
constexpr zk_uint32 kColour = 10;
}  // namespace SfxFxVertexElementCode

// One declaration slot's element table.
struct SfxFxDeclarationTable {
    const ZKGR::ZKVertexElement* elements;
    zk_uint32 count;
};

class SfxFxShaderManager {
public:
    static constexpr zk_int32 kProgramEntryCount = 128;
    static constexpr zk_int32 kDeclarationSlotCount = 26;
    // The base manager's rows and slots.
    static constexpr zk_int32 kBaseRowCount = 96;
    static constexpr zk_int32 kBaseDeclarationCount = 10;

    explicit SfxFxShaderManager(ZKKR::ZKAllocator* allocator);
    virtual ~SfxFxShaderManager();
    SfxFxShaderManager(const SfxFxShaderManager&) = delete;
    SfxFxShaderManager& operator=(const SfxFxShaderManager&) = delete;

    // Builds declaration slots 0-9 on the current draw device and keeps the resource manager.
    virtual bool Initialize(SfxFxResourceManager* resources);
    // Clears every entry and slot and forgets the resource manager.
    virtual void ReleasePrograms();
    // Binds rows 0-95 from the resource manager's shaders (nothing without one).
    virtual void LoadPrograms();

    // Entry index (0-127), or null outside the table.
    const SfxFxProgramEntry* GetProgramEntry(zk_int32 index) const;
    // The declaration of slot (0-25), or null when empty or outside.
    ZKGR::ZKVertexDeclaration* GetVertexDeclaration(zk_int32 slot) const;
    SfxFxResourceManager* GetResourceManager() const { return m_resources; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // Entries holding both programs and a built declaration.
    zk_int32 GetBoundProgramCount() const;
    // Declaration slots holding a built declaration.
    zk_int32 GetBuiltDeclarationCount() const;

    // The base manager's name table (rows 0-95) and declaration tables (slots 0-9).
    static const SfxFxProgramRow* GetBaseRows();
    static const SfxFxDeclarationTable* GetBaseDeclarations();

protected:
    // Makes a declaration object for slot on the graphics resource allocator, stores it and builds
    // it from table; a failed build leaves the object in the slot, a failed allocation an empty slot.
    void BuildDeclaration(zk_int32 slot, const SfxFxDeclarationTable& table);
    // Fills the entries of rows[0..count) by name.
    void LoadRows(const SfxFxProgramRow* rows, zk_int32 count);

private:
    ZKKR::ZKAllocator* m_allocator;
    SfxFxResourceManager* m_resources = nullptr;
    SfxFxProgramEntry m_entries[kProgramEntryCount];
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declarations[kDeclarationSlotCount];
};
