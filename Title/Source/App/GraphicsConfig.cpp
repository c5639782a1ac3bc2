/*
 * Answers the graphics-configuration interface with fixed results and keeps no state. The setters
 * do nothing, so a value passed in never comes back from the getters: both default resolutions
 * stay 1280 by 720, and the current configuration stays null. Loading reports success without
 * filling the object, while saving reports failure and leaves its output arguments as they were.
 */
#include "Title/Source/App/GraphicsConfig.h"

void GraphicsConfig::SetDefaults() {}
bool GraphicsConfig::Load(const zk_wchar*, ZKKR::ZKAllocator*) { return true; }
bool GraphicsConfig::LoadFromMemory(const void*, zk_size_t, ZKKR::ZKAllocator*) { return true; }
bool GraphicsConfig::Save(const zk_wchar*, ZKKR::ZKAllocator*) const { return false; }
bool GraphicsConfig::WriteToBytes(void*&, zk_size_t&, ZKKR::ZKAllocator*) const { return false; }
void GraphicsConfig::Validate(const GraphicsModeList*, const GraphicsModeList*) {}
void GraphicsConfig::ApplyPreset() {}
// Agrees with operator== below: a mask of 0 and a result of true both mean no difference.
zk_uint32 GraphicsConfig::CompareMask(const GraphicsConfig&) const { return 0; }
bool GraphicsConfig::operator==(const GraphicsConfig&) const { return true; }
bool GraphicsModeList::Contains(zk_int32, zk_int32) const { return false; }
GraphicsResolution GetDefaultWindowResolution() { return {1280, 720}; }
GraphicsResolution GetDefaultFullScreenResolution() { return {1280, 720}; }
void SetDefaultWindowResolution(zk_int32, zk_int32) {}
void SetDefaultFullScreenResolution(zk_int32, zk_int32) {}
const GraphicsConfig* GetCurrentGraphicsConfig() { return nullptr; }
void SetCurrentGraphicsConfig(const GraphicsConfig*) {}
zk_int32 ShadowQualityAdd(zk_int32 value) { return value; }
zk_int32 ModelQualityStepA() { return 0; }
zk_int32 ModelQualityStepB() { return 0; }
float EffectsLodBias() { return 0.0f; }
zk_int32 GetApplicationVersion() { return 101; }
