/*
 * Turns two fixed tables into bindable effect programs: one lists vertex layouts, the other pairs
 * shader names with a layout slot. Initialize builds the layouts into slots and keeps the resource
 * manager; LoadPrograms then looks the names up there and stores the programs it finds, with the
 * slot's layout, in the entry each row names. The order matters, because an entry takes its layout
 * from the slot at load time and does not notice a later rebuild of that slot. Entries and slots
 * hold separate references to the same layout.
 */
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"

namespace SfxFxShaderManagerDetail {

// The class library's element type codes and the usage codes of the declarations below.
constexpr zk_uint32 kFloat1 = 0;
// SfxFxVertexElementCode in the header holds the same codes with the same values, so a change to
// one of them has to be made in both places.
constexpr zk_uint32 kFloat2 = 1;
constexpr zk_uint32 kFloat3 = 2;
constexpr zk_uint32 kFloat4 = 3;
constexpr zk_uint32 kColor = 16;
constexpr zk_uint32 kUByte4N = 19;
constexpr zk_uint32 kHalf2 = 45;
constexpr zk_uint32 kHalf4 = 46;
// From here on the numbers are usages, counted separately from the types: 0 is both kFloat1 and
// kPosition, 3 is both kFloat4 and kNormal. Only the place in an element tells them apart, type
// third and usage fourth, and a swapped pair such as kColor and kColour still compiles.
constexpr zk_uint32 kPosition = 0;
constexpr zk_uint32 kNormal = 3;
constexpr zk_uint32 kTexCoord = 5;
constexpr zk_uint32 kTangent = 6;
constexpr zk_uint32 kBinormal = 7;
constexpr zk_uint32 kColour = 10;

// Slot 0: the sprite vertex; slot 6 extends it with the custom-sprite extras.
constexpr ZKGR::ZKVertexElement kSlot6[] = {
    {0, 0, kFloat3, kPosition, 0},   {0, 12, kUByte4N, kNormal, 0},  {0, 16, kUByte4N, kTangent, 0},
    {0, 20, kUByte4N, kBinormal, 0}, {0, 24, kColor, kColour, 0},    {0, 28, kFloat2, kTexCoord, 0},
    {0, 36, kFloat1, kTexCoord, 1},  {0, 40, kFloat1, kTexCoord, 2}, {0, 44, kFloat2, kTexCoord, 3},
    {0, 52, kFloat1, kTexCoord, 4},  {0, 56, kHalf4, kTexCoord, 5},
};
// An element's second number is its byte offset, and each element starts where the one before it
// ends: position takes bytes 0-11 and the texture coordinate 12-19. Widening or inserting an
// element means moving all later offsets by hand.
constexpr ZKGR::ZKVertexElement kSlot1[] = {{0, 0, kFloat3, kPosition, 0}, {0, 12, kFloat2, kTexCoord, 0}};
constexpr ZKGR::ZKVertexElement kSlot2[] = {
    {0, 0, kFloat3, kPosition, 0}, {0, 12, kFloat2, kTexCoord, 0}, {0, 20, kFloat2, kTexCoord, 1}};
constexpr ZKGR::ZKVertexElement kSlot3[] = {{0, 0, kFloat3, kPosition, 0}, {0, 12, kColor, kColour, 0}};
constexpr ZKGR::ZKVertexElement kSlot4[] = {{0, 0, kFloat4, kPosition, 0}, {0, 16, kColor, kColour, 0}};
// The 48-byte vertex of the Multi rows that are not Custom, rows 13-22 and 31-50.
constexpr ZKGR::ZKVertexElement kSlot5[] = {{0, 0, kFloat3, kPosition, 0},
                                            {0, 12, kColor, kColour, 0},
                                            {0, 16, kFloat4, kTexCoord, 0},
                                            {0, 32, kFloat2, kTexCoord, 1},
                                            {0, 40, kFloat2, kTexCoord, 2}};
// Used by the Custom_Multi rows with ZFeather in their names. kHalf4 takes 8 bytes and kHalf2
// takes 4, so the last three elements run 24 + 8 = 32, 32 + 4 = 36 and 36 + 8 = 44, the size of
// the vertex.
constexpr ZKGR::ZKVertexElement kSlot7[] = {{0, 0, kFloat3, kPosition, 0},  {0, 12, kColor, kColour, 0},
                                            {0, 16, kFloat2, kTexCoord, 0}, {0, 24, kHalf4, kTexCoord, 1},
                                            {0, 32, kHalf2, kTexCoord, 2},  {0, 36, kHalf4, kTexCoord, 3}};
// For the Custom_Multi rows without ZFeather. This is slot 7 without its colour and its two-float
// coordinate, so the half elements move up to byte 12 and their usage indices drop by one:
// coordinate 1 of slot 7 is coordinate 0 here.
constexpr ZKGR::ZKVertexElement kSlot8[] = {{0, 0, kFloat3, kPosition, 0},
                                            {0, 12, kHalf4, kTexCoord, 0},
                                            {0, 20, kHalf2, kTexCoord, 1},
                                            {0, 24, kHalf4, kTexCoord, 2}};
constexpr ZKGR::ZKVertexElement kSlot9[] = {{0, 0, kFloat4, kPosition, 0},
                                            {0, 16, kColor, kColour, 0},
                                            {0, 20, kFloat3, kTexCoord, 0},
                                            {0, 32, kFloat4, kTexCoord, 1}};

// The place in this array is the slot number, so reordering it would give the rows the wrong
// layouts. Slot 0 reads the first 8 of kSlot6's 11 elements and ends at byte 44, where slot 6 goes
// on to byte 64; an edit to those 8 changes both slots. The counts are written by hand and have to
// match their tables.
constexpr SfxFxDeclarationTable kDeclarations[SfxFxShaderManager::kBaseDeclarationCount] = {
    {kSlot6, 8}, {kSlot1, 2},  {kSlot2, 3}, {kSlot3, 2}, {kSlot4, 2},
    {kSlot5, 5}, {kSlot6, 11}, {kSlot7, 6}, {kSlot8, 4}, {kSlot9, 4},
};

// Rows 0-95: entry index, vertex program, fragment program, declaration slot.
constexpr SfxFxProgramRow kRows[SfxFxShaderManager::kBaseRowCount] = {
    {0, u"SfxSimpleSprite_Default_vpo", u"SfxSimpleSprite_Default_fpo", 0},
    {1, u"SfxSimpleSprite_Default_Bump_vpo", u"SfxSimpleSprite_Default_Bump_fpo", 0},
    {2, u"SfxSimpleSprite_Default_ZFeather_vpo", u"SfxSimpleSprite_Default_ZFeather_fpo", 0},
    {3, u"SfxSimpleSprite_Default_ZFeather_Bump_vpo", u"SfxSimpleSprite_Default_ZFeather_Bump_fpo", 0},
    {4, u"SfxLine_vpo", u"SfxLine_fpo", 3},
    {5, u"SfxDistortion_vpo", u"SfxDistortion_fpo", 1},
    {6, u"SfxDistortion_vpo", u"SfxDistortion_Bump_fpo", 1},
    {7, u"SfxDistortion_vpo", u"SfxDistortion_Reflection_fpo", 1},
    {8, u"SfxDistortion_vpo", u"SfxDistortion_Rotation_fpo", 1},
    {9, u"SfxDistortion_vpo", u"SfxDistortion_Textured_fpo", 1},
    {10, u"SfxDistortion_vpo", u"SfxDistortion_Textured_Bump_fpo", 1},
    {11, u"SfxBlur_RadialBlur_vpo", u"SfxBlur_RadialBlur_fpo", 2},
    {12, u"SfxPointSprite_vpo", u"SfxPointSprite_fpo", 4},
    {13, u"SfxSimpleSprite_Multi_CC_vpo", u"SfxSimpleSprite_Multi_CC_fpo", 5},
    {14, u"SfxSimpleSprite_Multi_CC_ZFeather_vpo", u"SfxSimpleSprite_Multi_CC_ZFeather_fpo", 5},
    {15, u"SfxSimpleSprite_Multi_2Sampler_C_vpo", u"SfxSimpleSprite_Multi_2Sampler_C_fpo", 5},
    {16, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_vpo", u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_fpo",
     5},
    {17, u"SfxSimpleSprite_Multi_AC_vpo", u"SfxSimpleSprite_Multi_AC_fpo", 5},
    {18, u"SfxSimpleSprite_Multi_AA_vpo", u"SfxSimpleSprite_Multi_AA_fpo", 5},
    {19, u"SfxSimpleSprite_Multi_AC_ZFeather_vpo", u"SfxSimpleSprite_Multi_AC_ZFeather_fpo", 5},
    {20, u"SfxSimpleSprite_Multi_AA_ZFeather_vpo", u"SfxSimpleSprite_Multi_AA_ZFeather_fpo", 5},
    {21, u"SfxSimpleSprite_Multi_2Sampler_A_vpo", u"SfxSimpleSprite_Multi_2Sampler_A_fpo", 5},
    {22, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_vpo", u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_fpo",
     5},
    {23, u"SfxSimpleSprite_Default_Overlay_vpo", u"SfxSimpleSprite_Default_Overlay_fpo", 0},
    {24, u"SfxSimpleSprite_Default_Bump_Overlay_vpo", u"SfxSimpleSprite_Default_Bump_Overlay_fpo", 0},
    {25, u"SfxSimpleSprite_Default_ZFeather_Overlay_vpo", u"SfxSimpleSprite_Default_ZFeather_Overlay_fpo", 0},
    {26, u"SfxSimpleSprite_Default_ZFeather_Bump_Overlay_vpo",
     u"SfxSimpleSprite_Default_ZFeather_Bump_Overlay_fpo", 0},
    {27, u"SfxSimpleSprite_Default_ZFeather_Volume_vpo", u"SfxSimpleSprite_Default_ZFeather_Volume_fpo", 0},
    {28, u"SfxSimpleSprite_Default_ZFeather_Bump_Volume_vpo",
     u"SfxSimpleSprite_Default_ZFeather_Bump_Volume_fpo", 0},
    {29, u"SfxSimpleSprite_Default_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Default_ZFeather_Overlay_Volume_fpo", 0},
    {30, u"SfxSimpleSprite_Default_ZFeather_Bump_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Default_ZFeather_Bump_Overlay_Volume_fpo", 0},
    {31, u"SfxSimpleSprite_Multi_CC_Overlay_vpo", u"SfxSimpleSprite_Multi_CC_Overlay_fpo", 5},
    {32, u"SfxSimpleSprite_Multi_AC_Overlay_vpo", u"SfxSimpleSprite_Multi_AC_Overlay_fpo", 5},
    {33, u"SfxSimpleSprite_Multi_AA_Overlay_vpo", u"SfxSimpleSprite_Multi_AA_Overlay_fpo", 5},
    {34, u"SfxSimpleSprite_Multi_CC_ZFeather_Overlay_vpo", u"SfxSimpleSprite_Multi_CC_ZFeather_Overlay_fpo",
     5},
    {35, u"SfxSimpleSprite_Multi_AC_ZFeather_Overlay_vpo", u"SfxSimpleSprite_Multi_AC_ZFeather_Overlay_fpo",
     5},
    {36, u"SfxSimpleSprite_Multi_AA_ZFeather_Overlay_vpo", u"SfxSimpleSprite_Multi_AA_ZFeather_Overlay_fpo",
     5},
    {37, u"SfxSimpleSprite_Multi_CC_ZFeather_Volume_vpo", u"SfxSimpleSprite_Multi_CC_ZFeather_Volume_fpo", 5},
    {38, u"SfxSimpleSprite_Multi_AC_ZFeather_Volume_vpo", u"SfxSimpleSprite_Multi_AC_ZFeather_Volume_fpo", 5},
    {39, u"SfxSimpleSprite_Multi_AA_ZFeather_Volume_vpo", u"SfxSimpleSprite_Multi_AA_ZFeather_Volume_fpo", 5},
    {40, u"SfxSimpleSprite_Multi_CC_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Multi_CC_ZFeather_Overlay_Volume_fpo", 5},
    {41, u"SfxSimpleSprite_Multi_AC_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Multi_AC_ZFeather_Overlay_Volume_fpo", 5},
    {42, u"SfxSimpleSprite_Multi_AA_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Multi_AA_ZFeather_Overlay_Volume_fpo", 5},
    {43, u"SfxSimpleSprite_Multi_2Sampler_C_Overlay_vpo", u"SfxSimpleSprite_Multi_2Sampler_C_Overlay_fpo", 5},
    {44, u"SfxSimpleSprite_Multi_2Sampler_A_Overlay_vpo", u"SfxSimpleSprite_Multi_2Sampler_A_Overlay_fpo", 5},
    {45, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_fpo", 5},
    {46, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_fpo", 5},
    {47, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Volume_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Volume_fpo", 5},
    {48, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Volume_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Volume_fpo", 5},
    {49, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_Volume_fpo", 5},
    {50, u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_Volume_fpo", 5},
    {51, u"SfxPointSprite_Overlay_vpo", u"SfxPointSprite_Overlay_fpo", 4},
    {52, u"SfxSimpleSprite_Custom_Default_vpo", u"SfxSimpleSprite_Custom_Default_fpo", 6},
    {53, u"SfxSimpleSprite_Custom_Default_Bump_vpo", u"SfxSimpleSprite_Custom_Default_Bump_fpo", 6},
    {54, u"SfxSimpleSprite_Custom_Default_ZFeather_vpo", u"SfxSimpleSprite_Custom_Default_ZFeather_fpo", 6},
    {55, u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_fpo", 6},
    {56, u"SfxSimpleSprite_Custom_Default_Overlay_vpo", u"SfxSimpleSprite_Custom_Default_Overlay_fpo", 6},
    {57, u"SfxSimpleSprite_Custom_Default_Bump_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Default_Bump_Overlay_fpo", 6},
    {58, u"SfxSimpleSprite_Custom_Default_ZFeather_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Overlay_fpo", 6},
    {59, u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_fpo", 6},
    {60, u"SfxSimpleSprite_Custom_Default_ZFeather_Volume_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Volume_fpo", 6},
    {61, u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Volume_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Volume_fpo", 6},
    {62, u"SfxSimpleSprite_Custom_Default_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Overlay_Volume_fpo", 6},
    {63, u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_Volume_fpo", 6},
    {64, u"SfxSimpleSprite_Custom_Multi_CC_vpo", u"SfxSimpleSprite_Custom_Multi_CC_fpo", 8},
    {65, u"SfxSimpleSprite_Custom_Multi_AC_vpo", u"SfxSimpleSprite_Custom_Multi_AC_fpo", 8},
    {66, u"SfxSimpleSprite_Custom_Multi_AA_vpo", u"SfxSimpleSprite_Custom_Multi_AA_fpo", 8},
    {67, u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_vpo", u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_fpo", 7},
    {68, u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_vpo", u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_fpo", 7},
    {69, u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_vpo", u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_fpo", 7},
    {70, u"SfxSimpleSprite_Custom_Multi_CC_Overlay_vpo", u"SfxSimpleSprite_Custom_Multi_CC_Overlay_fpo", 8},
    {71, u"SfxSimpleSprite_Custom_Multi_AC_Overlay_vpo", u"SfxSimpleSprite_Custom_Multi_AC_Overlay_fpo", 8},
    {72, u"SfxSimpleSprite_Custom_Multi_AA_Overlay_vpo", u"SfxSimpleSprite_Custom_Multi_AA_Overlay_fpo", 8},
    {73, u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_fpo", 7},
    {74, u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_fpo", 7},
    {75, u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_fpo", 7},
    {76, u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Volume_fpo", 7},
    {77, u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Volume_fpo", 7},
    {78, u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Volume_fpo", 7},
    {79, u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_Volume_fpo", 7},
    {80, u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_Volume_fpo", 7},
    {81, u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_Volume_fpo", 7},
    {82, u"SfxSimpleSprite_Custom_Multi_2Sampler_C_vpo", u"SfxSimpleSprite_Custom_Multi_2Sampler_C_fpo", 8},
    {83, u"SfxSimpleSprite_Custom_Multi_2Sampler_A_vpo", u"SfxSimpleSprite_Custom_Multi_2Sampler_A_fpo", 8},
    {84, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_fpo", 7},
    {85, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_fpo", 7},
    {86, u"SfxSimpleSprite_Custom_Multi_2Sampler_C_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_2Sampler_C_Overlay_fpo", 8},
    {87, u"SfxSimpleSprite_Custom_Multi_2Sampler_A_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_2Sampler_A_Overlay_fpo", 8},
    {88, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_fpo", 7},
    {89, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_fpo", 7},
    {90, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Volume_fpo", 7},
    {91, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Volume_fpo", 7},
    {92, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_Volume_fpo", 7},
    {93, u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_Volume_vpo",
     u"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_Volume_fpo", 7},
    {94, u"SfxPointSprite_Custom_vpo", u"SfxPointSprite_Custom_fpo", 9},
    {95, u"SfxPointSprite_Custom_Overlay_vpo", u"SfxPointSprite_Custom_Overlay_fpo", 9},
};

}  // namespace SfxFxShaderManagerDetail

// Builds nothing, so no draw device is needed yet; entries and slots stay empty until Initialize
// and LoadPrograms. The allocator is only kept for GetAllocator: BuildDeclaration takes its memory
// from the graphics resource allocator.
SfxFxShaderManager::SfxFxShaderManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

SfxFxShaderManager::~SfxFxShaderManager() {
    // A virtual call inside a destructor reaches this class's version and not a subclass override,
    // so whatever a subclass holds besides the shared entries and slots has to be released in its
    // own destructor.
    ReleasePrograms();
}

// Needs a current draw device, because BuildDeclaration asks for it on each slot. The result is
// true even when a declaration did not build; GetBuiltDeclarationCount shows how many did. Entries
// are not touched here, so LoadPrograms has to follow.
bool SfxFxShaderManager::Initialize(SfxFxResourceManager* resources) {
    for (zk_int32 slot = 0; slot < kBaseDeclarationCount; ++slot)
        BuildDeclaration(slot, SfxFxShaderManagerDetail::kDeclarations[slot]);
    // Borrowed, not owned: nothing here deletes it, so it has to stay alive for as long as
    // LoadRows may be called, or until ReleasePrograms drops the pointer.
    m_resources = resources;
    return true;
}

// Covers all 128 entries and 26 slots, so what a subclass loaded through LoadRows and
// BuildDeclaration goes too. A second call finds empty references and changes nothing.
void SfxFxShaderManager::ReleasePrograms() {
    for (SfxFxProgramEntry& entry : m_entries) {
        entry.vertexProgram.Reset(nullptr);
        entry.fragmentProgram.Reset(nullptr);
        entry.vertexDeclaration.Reset(nullptr);
    }
    // The entries gave up their own references above; the slots hold one more each, and a shared
    // declaration can go only when both are dropped.
    for (auto& declaration : m_declarations) declaration.Reset(nullptr);
    // A LoadPrograms call before the next Initialize therefore finds no shader and sets its
    // entries to empty.
    m_resources = nullptr;
}

// Can be run again, for instance after more shaders were registered: each row overwrites its
// entry, and a name that is no longer found empties that program.
void SfxFxShaderManager::LoadPrograms() {
    LoadRows(SfxFxShaderManagerDetail::kRows, kBaseRowCount);
}

// The pointer leads into the manager's own array, so it stays valid as long as the manager while
// its contents change with each load. An index in range gives an entry even when no row filled it:
// 100 returns one that is empty unless a subclass loaded it, and 128 returns null.
const SfxFxProgramEntry* SfxFxShaderManager::GetProgramEntry(zk_int32 index) const {
    return index >= 0 && index < kProgramEntryCount ? &m_entries[index] : nullptr;
}

// The plain pointer carries no reference of its own, and a non-null result can still be a
// declaration that did not build.
ZKGR::ZKVertexDeclaration* SfxFxShaderManager::GetVertexDeclaration(zk_int32 slot) const {
    return slot >= 0 && slot < kDeclarationSlotCount ? m_declarations[slot].Get() : nullptr;
}

// An entry counts when all three references are set, so one missing program leaves it out. Only
// presence is tested; whether a declaration built is what GetBuiltDeclarationCount asks.
zk_int32 SfxFxShaderManager::GetBoundProgramCount() const {
    zk_int32 count = 0;
    for (const SfxFxProgramEntry& entry : m_entries)
        if (entry.vertexProgram && entry.fragmentProgram && entry.vertexDeclaration) ++count;
    return count;
}

// Tells a built declaration from one that merely sits in its slot. With the base tables alone,
// full success gives 10.
zk_int32 SfxFxShaderManager::GetBuiltDeclarationCount() const {
    zk_int32 count = 0;
    for (const auto& declaration : m_declarations)
        if (declaration && declaration->IsValid()) ++count;
    return count;
}

const SfxFxProgramRow* SfxFxShaderManager::GetBaseRows() {
    return SfxFxShaderManagerDetail::kRows;
}

// The array carries no length, so pair it with kBaseDeclarationCount. Tables 0 and 6 have the same
// elements pointer with counts of 8 and 11, so only the count tells them apart.
const SfxFxDeclarationTable* SfxFxShaderManager::GetBaseDeclarations() {
    return SfxFxShaderManagerDetail::kDeclarations;
}

// Replaces what the slot held. Entries loaded earlier keep the old declaration, so the rows that
// use the slot have to be loaded again to see the new one.
void SfxFxShaderManager::BuildDeclaration(zk_int32 slot, const SfxFxDeclarationTable& table) {
    if (slot < 0 || slot >= kDeclarationSlotCount) return;
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
    // Stored before Create and also when null, so a failed allocation empties the slot and does
    // not leave the previous declaration in it.
    m_declarations[slot].Reset(declaration);
    // Held until the function returns, so it covers Create below but not the allocation above.
    InstalledDrawSystemLock lock;  // the draw command thread may be replaying a frame on the device
    // A declaration that does not build stays in its slot, unbuilt: callers bind what is there.
    if (declaration != nullptr) declaration->Create(table.elements, table.count);
}

// Row 4, for example, fills entry 4 with SfxLine_vpo, SfxLine_fpo and the declaration in slot 3.
// The entry is chosen by row.index and not by the place in rows, so a subclass table can begin at
// any index, and when two rows name the same entry the later one wins. The slots have to be built
// before this runs.
void SfxFxShaderManager::LoadRows(const SfxFxProgramRow* rows, zk_int32 count) {
    for (zk_int32 i = 0; i < count; ++i) {
        const SfxFxProgramRow& row = rows[i];
        // A bad index or a missing name skips the whole row and the entry keeps what it had. A
        // name that is given but not found is different: it empties that program.
        if (row.index < 0 || row.index >= kProgramEntryCount || row.vertexName == nullptr ||
            row.fragmentName == nullptr)
            continue;
        SfxFxProgramEntry& entry = m_entries[row.index];
        // Without a resource manager both look-ups give null, so the programs are emptied while
        // the declaration below is still taken from its slot.
        ZKGR::ZKShader* vertex = m_resources != nullptr ? m_resources->FindShader(row.vertexName) : nullptr;
        ZKGR::ZKShader* fragment =
            m_resources != nullptr ? m_resources->FindShader(row.fragmentName) : nullptr;
        // A program of the other kind under a name is not bindable in this stage: left empty.
        entry.vertexProgram.Reset(vertex != nullptr &&
                                          vertex->GetResourceType() == ZKGR::kResourceVertexShader
                                      ? static_cast<ZKGR::ZKVertexShader*>(vertex)
                                      : nullptr);
        // The type test has to come before the cast, since static_cast checks nothing and would
        // pass a vertex shader off as a pixel shader.
        entry.fragmentProgram.Reset(fragment != nullptr &&
                                            fragment->GetResourceType() == ZKGR::kResourcePixelShader
                                        ? static_cast<ZKGR::ZKPixelShader*>(fragment)
                                        : nullptr);
        // An empty slot or a number outside 0-25 gives null, which leaves the entry without a
        // declaration but with its programs.
        entry.vertexDeclaration.Reset(GetVertexDeclaration(row.declaration));
    }
}
