// Hands arbitrary bytes to the registration of sound binders, as the main binders and as a read
// sound binder resource of each type: the binder is opened, entries 0, 1 and 2 are found by id and
// compressed ones inflated (within a bound). The manager is not running, so nothing reaches the
// sound library; nothing reads outside the bytes and nothing panics.
//
// Input: byte 0 picks the type (its low two bits), the rest is the binder.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Game/Sound/SoundManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 0x100000) return 0;
    const zk_uint32 type = data[0] & 3u;
    std::vector<std::uint8_t> block(data + 1, data + size);
    const zk_uint32 n = static_cast<zk_uint32>(block.size());
    const void* bytes = block.empty() ? nullptr : block.data();
    Sound::SoundManager manager;
    Sound::SetSoundManager(&manager);
    manager.RegisterBinderBanks(u"gamedata:/sound/marn2_main.bnd", bytes, n, type);
    Sound::RegisterReadBinderBanks(type, u"map:/sound/marn2_sm0102.bnd", bytes, n);
    if (Sound::RegisterReadBinderBanks(1, u"gamedata:/sound/marn2_smain.bnd", bytes, n)) std::abort();
    if (manager.GetRegisteredBankCount() != 0) std::abort();
    Sound::SetSoundManager(nullptr);
    manager.Finalize();
    return 0;
}
