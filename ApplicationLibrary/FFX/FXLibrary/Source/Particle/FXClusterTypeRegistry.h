// The particle type registries: process-wide maps from a part's type id (the id of the action
// parameter that names it) to the functions that build its flat parameter block and create its
// running component. FXClusterTypeRegistry keeps the cluster emitters, movements and appearances;
// FXParticleAppearanceTypeRegistry the particle appearances. They hold function pointers only.
//
// Registration happens while the library and the framework start, on one thread; afterwards
// every call only reads, O(log n) per lookup. Every failure is a false, null or 0 answer.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXParam;
struct FXParamList;

// What a cluster's emitter converter hands to the converter of the cluster's appearance: three
// size parameters and a four-channel colour parameter of the emitter's list (borrowed, never
// owned: they live as long as the list), and the square flag.
struct FXClusterCommonParams {
    FXParam* width;
    FXParam* height;
    FXParam* depth;
    FXParam* colour;
    zk_int32 square;
};

// Every block a BuildParam returns starts with its type id; Create, SetupDraw and QueryExtra are
// looked up by that first word.
typedef void* (*FXBuildEmitterParamFn)(FXClusterCommonParams* record, FXParamList* source,
                                      ZKKR::ZKAllocator* allocator);
typedef void* (*FXBuildMovementParamFn)(FXParamList* source, ZKKR::ZKAllocator* allocator);
typedef void* (*FXBuildClusterAppearanceParamFn)(FXParamList* source, FXClusterCommonParams* record,
                                                ZKKR::ZKAllocator* allocator);
typedef void* (*FXBuildParticleAppearanceParamFn)(FXParamList* source, ZKKR::ZKAllocator* allocator);
typedef void* (*FXCreateComponentFn)(void* block, void* owner, ZKKR::ZKAllocator* allocator);
typedef void* (*FXCreateAppearanceFn)(void* block, void* a, void* b, void* c);
// Size of the per-instance draw record; asked first with record and outputs null.
typedef zk_int32 (*FXSetupDrawFn)(void* block, void* drawSource, void* record, void* outA, void* outB);
typedef zk_int32 (*FXQueryExtraFn)(void* block, zk_int32 word);

template <class Build>
struct FXClusterComponentEntryT {
    Build BuildParam;
    FXCreateComponentFn Create;
};
template <class Build>
struct FXAppearanceTypeEntryT {
    Build BuildParam;
    FXCreateAppearanceFn Create;
    FXSetupDrawFn SetupDraw;
    FXQueryExtraFn QueryExtra;
};

class FXClusterTypeRegistry;
class FXParticleAppearanceTypeRegistry;

// Creates the three maps on the allocator (which must back containers); false when any exists
// already or one cannot be made (then none is kept).
bool FXInitializeClusterTypeRegistry(ZKKR::ZKAllocator* allocator);
// Destroys the three maps, only when all three exist.
void FXFinalizeClusterTypeRegistry();
bool FXInitializeParticleAppearanceTypeRegistry(ZKKR::ZKAllocator* allocator);
void FXFinalizeParticleAppearanceTypeRegistry();

// False when the map is missing or already holds the id (the first registration stays).
bool FXRegisterClusterEmitter(zk_int32 id, FXBuildEmitterParamFn build, FXCreateComponentFn create);
bool FXRegisterClusterMovement(zk_int32 id, FXBuildMovementParamFn build, FXCreateComponentFn create);
bool FXRegisterClusterAppearance(zk_int32 id, FXBuildClusterAppearanceParamFn build, FXCreateAppearanceFn create,
                                 FXSetupDrawFn setupDraw, FXQueryExtraFn queryExtra);
bool FXRegisterParticleAppearance(zk_int32 id, FXBuildParticleAppearanceParamFn build, FXCreateAppearanceFn create,
                                  FXSetupDrawFn setupDraw, FXQueryExtraFn queryExtra);

bool FXIsClusterEmitterType(zk_int32 id);
bool FXIsClusterMovementType(zk_int32 id);
bool FXIsClusterAppearanceType(zk_int32 id);
bool FXIsParticleAppearanceType(zk_int32 id);

// The entry's BuildParam's block, or null when the map is missing or the id unknown.
void* FXBuildClusterEmitterParam(FXClusterCommonParams* record, zk_int32 id, FXParamList* source,
                                 ZKKR::ZKAllocator* allocator);
void* FXBuildClusterMovementParam(zk_int32 id, FXParamList* source, ZKKR::ZKAllocator* allocator);
void* FXBuildClusterAppearanceParam(zk_int32 id, FXParamList* source, FXClusterCommonParams* record,
                                    ZKKR::ZKAllocator* allocator);
void* FXBuildParticleAppearanceParam(zk_int32 id, FXParamList* source, ZKKR::ZKAllocator* allocator);

// Looked up by the block's first word; null (or 0) when the map is missing, the block null or
// its id unknown (QueryExtra also when the entry has none).
void* FXCreateClusterEmitter(void* block, void* owner, ZKKR::ZKAllocator* allocator);
void* FXCreateClusterMovement(void* block, void* owner, ZKKR::ZKAllocator* allocator);
void* FXCreateClusterAppearance(void* block, void* a, void* b, void* c);
void* FXCreateParticleAppearance(void* block, void* a, void* b, void* c);
zk_int32 FXSetupClusterAppearanceDraw(void* block, void* drawSource, void* record, void* outA, void* outB);
zk_int32 FXSetupParticleAppearanceDraw(void* block, void* drawSource, void* record, void* outA, void* outB);
zk_int32 FXQueryClusterAppearanceExtra(void* block, zk_int32 word);
zk_int32 FXQueryParticleAppearanceExtra(void* block, zk_int32 word);

}  // namespace FFX
