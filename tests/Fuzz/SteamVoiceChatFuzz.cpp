// Drives the voice chat with arbitrary steps: lobbies' chats are joined and left, members added
// and removed, voice packets of any bytes arrive from any sender for any lobby, the microphone
// picks up sound that the send step sends, time moves and title voice chat switches on and off.
// Each step is a selector byte and its argument bytes. The chat list and the active chat always
// match a plain model (the last joined or re-joined lobby is active), the listener hears only
// members of the active chat, and what it hears is exactly the sound the packet's frames carry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTExternalVoiceListener.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManagerRepository.h"
#include "ApplicationLibrary/Tessaline2/Source/SteamVoiceChat.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Steam/SteamTesting.h"
#include "Platform/Steam/SteamUserStats.h"

namespace SteamVoiceChatFuzz {

typedef std::vector<std::uint8_t> Bytes;

constexpr std::uint64_t kLobbies[3] = {0x0186000000000011ull, 0x0186000000000012ull, 0x0186000000000013ull};
constexpr std::uint64_t kUsers[4] = {plat::steam::testing::kDefaultSteamId, 0x0110000100000301ull,
                                     0x0110000100000302ull, 0x0110000100000303ull};

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Listener : ZKJT::JTExternalVoiceListener {
    std::vector<std::pair<zk_int32, Bytes>> heard;
    zk_int32 OnVoice(zk_int32 memberIndex, const void* data, zk_uint32 size) override {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        heard.push_back({memberIndex, Bytes(bytes, bytes + size)});
        return 0;
    }
};

// The sound a packet carries, or false for bytes that are not whole frames.
bool Frames(const Bytes& packet, Bytes* sound) {
    if (packet.empty()) return false;
    std::size_t at = 0;
    while (at < packet.size()) {
        if (packet.size() - at < 4 || packet[at] != 'V' || packet[at + 1] != 'F') return false;
        const std::size_t n = packet[at + 2] | (packet[at + 3] << 8);
        if (n == 0 || n > packet.size() - at - 4) return false;
        sound->insert(sound->end(), packet.begin() + long(at) + 4, packet.begin() + long(at + 4 + n));
        at += 4 + n;
    }
    return true;
}

struct ModelChat {
    std::uint64_t lobby;
    std::vector<std::uint64_t> members;
};

void Run(Input& in) {
    namespace testing = plat::steam::testing;
    testing::Reset();
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    if (!SteamAPI_Init()) std::abort();
    Listener listener;
    ZKJTD::SessionManagerRepository::GetInstance()->SetVoiceChatListener(&listener);
    ZKJTD::LibrarySettings* settings = ZKJTD::LibrarySettings::GetInstance();
    ZKJTD::SteamVoiceChat* chat = ZKJTD::SteamVoiceChat::Create();
    Check(chat != nullptr);
    chat->AddRef();

    std::vector<ModelChat> model;  // join order; the last is active
    Bytes packet;
    for (int step = 0; step < 256 && in.at < in.size; ++step) {
        const std::uint8_t selector = in.Byte();
        const std::uint64_t lobby = kLobbies[(selector >> 4) % 3];
        const std::uint64_t user = kUsers[(selector >> 6) & 3];
        ModelChat* entry = nullptr;
        for (ModelChat& c : model)
            if (c.lobby == lobby && entry == nullptr) entry = &c;
        switch (selector & 7) {
            case 0: {
                Check(chat->JoinChat(lobby, ZKJTD::SteamVoiceChat::kVoicePort, in.Byte() % 5));
                ModelChat kept = entry != nullptr ? *entry : ModelChat{lobby, {}};
                if (entry != nullptr) model.erase(model.begin() + (entry - model.data()));
                model.push_back(kept);
                break;
            }
            case 1:
                chat->LeaveChat(lobby);
                if (entry != nullptr) model.erase(model.begin() + (entry - model.data()));
                break;
            case 2: {
                Check(chat->AddChatMember(lobby, user) == (entry != nullptr));
                if (entry != nullptr) {
                    bool present = false;
                    for (std::uint64_t m : entry->members) present = present || m == user;
                    if (!present) entry->members.push_back(user);
                }
                break;
            }
            case 3:
                Check(chat->RemoveChatMember(lobby, user) == (entry != nullptr));
                if (entry != nullptr) {
                    for (std::size_t i = 0; i < entry->members.size(); ++i) {
                        if (entry->members[i] != user) continue;
                        entry->members[i] = entry->members.back();
                        entry->members.pop_back();
                        break;
                    }
                }
                break;
            case 4: {  // a voice packet: raw bytes, or (bit 3) frames of the given sound
                const std::size_t size = in.Byte() * 5u;
                packet.clear();
                for (std::size_t i = 0; i < size && in.at < in.size; ++i) packet.push_back(in.Byte());
                if ((selector & 8) != 0) packet = testing::EncodeVoice(packet.data(), std::uint32_t(packet.size()));
                listener.heard.clear();
                chat->OnReceiveVoice(lobby, user, packet.data(), std::uint32_t(packet.size()));
                Bytes sound;
                const bool active = !model.empty() && model.back().lobby == lobby;
                std::size_t index = 0;
                bool member = false;
                if (active)
                    for (std::size_t i = 0; i < model.back().members.size(); ++i)
                        if (model.back().members[i] == user) member = true, index = i;
                const bool heard = settings->titleVoiceChatEnabled && member && Frames(packet, &sound) &&
                                   sound.size() <= ZKJTD::SteamVoiceChat::kDecodeBufferSize;
                Check(listener.heard.size() == (heard ? 1u : 0u));
                if (heard) Check(listener.heard[0].first == zk_int32(index) && listener.heard[0].second == sound);
                break;
            }
            case 5: {
                const std::size_t size = in.Byte() * 9u;
                Bytes pcm(size, selector);
                testing::InjectVoice(pcm.data(), std::uint32_t(pcm.size()));
                chat->SendVoice();
                break;
            }
            case 6:
                clock.AdvanceMilliseconds(in.Byte() * 10u);
                break;
            default:
                settings->titleVoiceChatEnabled = !settings->titleVoiceChatEnabled;
                break;
        }
        // The chat list and the active chat follow the model.
        Check(chat->GetChatSessionCount() == model.size());
        Check(chat->GetActiveLobby() == (model.empty() ? 0 : model.back().lobby));
        Check(chat->IsInitialized() == !model.empty());
        for (std::uint64_t u : kUsers) {
            bool member = false;
            if (!model.empty())
                for (std::uint64_t m : model.back().members) member = member || m == u;
            Check(chat->IsChatMember(model.empty() ? kLobbies[0] : model.back().lobby, u) == member);
        }
    }
    chat->Unref();
    settings->titleVoiceChatEnabled = true;
    ZKJTD::SessionManagerRepository::GetInstance()->SetVoiceChatListener(nullptr);
    SteamAPI_Shutdown();
    testing::Reset();
    ZKKR::SetClock(nullptr);
}

}  // namespace SteamVoiceChatFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SteamVoiceChatFuzz::Input in{data, size};
    SteamVoiceChatFuzz::Run(in);
    return 0;
}
