#include "Title/Source/Game/Sound/SoundResourceObject.h"

#include "Title/Source/Game/Sound/SoundBank.h"
#include "Title/Source/Game/Sound/SoundManager.h"

namespace SoundResourceObjectDetail {
// The bank type of the path's file name (the text after the last '/' or '\\'), read as narrow
// text: only its ASCII letters and digits decide the type.
zk_uint8 BankTypeOfPath(const zk_wchar* path) {
    if (path == nullptr) return Sound::kBankTypeNone;
    const zk_wchar* name = path;
    for (const zk_wchar* c = path; *c != 0; ++c)
        if (*c == u'/' || *c == u'\\') name = c + 1;
    char narrow[Sound::BankName::kCapacity + 1] = {};
    zk_size_t length = 0;
    for (; name[length] != 0; ++length) {
        // A name this long could not be registered anyway.
        if (length == Sound::BankName::kCapacity) return Sound::kBankTypeNone;
        narrow[length] = name[length] < 0x80 ? static_cast<char>(name[length]) : '?';
    }
    return Sound::GetBankTypeFromFileName(narrow);
}
}  // namespace SoundResourceObjectDetail

SoundResourceObject::SoundResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator),
      m_allocator(allocator),
      m_bankType(SoundResourceObjectDetail::BankTypeOfPath(path)) {}

SoundResourceObject::~SoundResourceObject() {
    UnregisterBanks();
}

bool SoundResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (!Sound::RegisterReadBinderBanks(m_bankType, GetPath(), data, size)) return false;
    m_registered = 1;
    return true;
}

void SoundResourceObject::UnregisterBanks() {
    if (m_registered == 0) return;
    if (Sound::SoundManager* manager = Sound::GetSoundManager()) manager->UnregisterBinderBanks(GetPath(), m_bankType);
    m_registered = 0;
}

void SoundResourceObject::ReleaseData() {
    UnregisterBanks();
    FileResourceObject::ReleaseData();
}

void SoundResourceObject::DoUnload() {
    UnregisterBanks();
    FileResourceObject::DoUnload();
}
