#include "SfxFramework/Source/Resource/SfxEffectData.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializer.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

void SfxEffectData::DeleteSelf() { ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(this)); }

void SfxEffectData::ReleaseEffect() {
    FFX::FXCreatableEffect* effect = m_effect;
    m_effect = nullptr;
    ZKSZ::DestroyOwned(effect);
}

bool SfxEffectData::Load(const void* bytes, zk_uint32 size, zk_uint8 skip) {
    ReleaseEffect();
    // The memory stream takes no image of 2 GiB or more; no effect file comes near it.
    if (bytes == nullptr || size == 0 || size >= 0x80000000u) return false;
    ZKIO::ZKMemoryInputStream stream(bytes, size);
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    FFX::FXCreatableEffect* effect = nullptr;
    if (!FFX::FXSerializer::Load(&effect, &reader, m_allocator, skip != 0) || effect == nullptr) return false;
    m_effect = effect;
    return true;
}
