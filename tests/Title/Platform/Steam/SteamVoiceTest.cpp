// The default user's voice: injected sound, the framed codec and the server connection notices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Steam/SteamTesting.h"
#include "Platform/Steam/SteamUserStats.h"

namespace SteamVoiceTest {

namespace testing = plat::steam::testing;

// Checks the user interface's voice calls and server connection notices against the Steam test
// layer. Sound injected while recording is on waits in the layer, GetVoice hands it out as framed
// bytes, and DecompressVoice turns those bytes back into the sound, so most tests compare what
// comes out with what went in. The layer's state is global, so the fixture resets it on both sides
// of every test, and the user pointer is fetched anew after each SteamAPI_Init.
class SteamVoiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        user = SteamUser();
        ASSERT_NE(user, nullptr);
    }
    void TearDown() override {
        SteamAPI_Shutdown();
        testing::Reset();
    }
    // Builds a repeatable pattern: Pcm(3, 5) gives 5, 12, 19, wrapping at 256. As 7 shares no
    // factor with 256, values repeat only every 256 bytes, so a lost or swapped byte shows up in a
    // comparison.
    static std::vector<uint8_t> Pcm(uint32_t size, uint8_t seed) {
        std::vector<uint8_t> pcm(size);
        for (uint32_t i = 0; i < size; ++i) pcm[i] = uint8_t(seed + i * 7);
        return pcm;
    }

    ISteamUser* user = nullptr;
};

TEST_F(SteamVoiceFixture, RecordedSoundIsAvailableFetchedInPiecesAndDecodedBack) {
    // Starts non-zero so that the 0 expected below proves the call wrote it.
    uint32_t size = 99;
    EXPECT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultNotRecording);
    EXPECT_EQ(size, 0u);
    const std::vector<uint8_t> ignored = Pcm(10, 1);
    testing::InjectVoice(ignored.data(), 10);  // not recording: nothing picked up

    user->StartVoiceRecording();
    EXPECT_TRUE(testing::IsVoiceRecording());
    EXPECT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultNoData);
    // The seed differs from that of the ignored sound, so bytes wrongly kept from before recording
    // would spoil the final comparison.
    const std::vector<uint8_t> pcm = Pcm(3000, 5);
    testing::InjectVoice(pcm.data(), 3000);
    EXPECT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultOK);
    EXPECT_GT(size, 3000u);

    // A 1198-byte packet takes what fits; the rest waits for the next fetches.
    std::vector<uint8_t> decoded;
    uint32_t fetches = 0;
    while (user->GetAvailableVoice(&size) == k_EVoiceResultOK) {
        uint8_t packet[1198];
        uint32_t written = 0;
        ASSERT_EQ(user->GetVoice(true, packet, sizeof(packet), &written), k_EVoiceResultOK);
        // An OK fetch that wrote nothing would keep this loop running forever, so it ends the test
        // instead.
        ASSERT_GT(written, 0u);
        ASSERT_LE(written, sizeof(packet));
        uint8_t out[22000];
        uint32_t got = 0;
        ASSERT_EQ(user->DecompressVoice(packet, written, out, sizeof(out), &got, 11000), k_EVoiceResultOK);
        decoded.insert(decoded.end(), out, out + got);
        ++fetches;
    }
    // Each frame spends 4 bytes on its header, so a full packet carries 1194 bytes of sound: 1194
    // + 1194 + 612 = 3000.
    EXPECT_EQ(fetches, 3u);
    EXPECT_EQ(decoded, pcm);
    EXPECT_EQ(testing::GetVoiceCalls().lastSampleRate, 11000u);

    // Stopping drops what was not fetched.
    testing::InjectVoice(pcm.data(), 100);
    user->StopVoiceRecording();
    EXPECT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultNotRecording);
}

TEST_F(SteamVoiceFixture, SoundLongerThanOneFrameIsCutIntoFramesThatDecodeBackWhole) {
    user->StartVoiceRecording();
    const std::vector<uint8_t> pcm = Pcm(70000, 3);
    testing::InjectVoice(pcm.data(), uint32_t(pcm.size()));
    uint32_t size = 0;
    ASSERT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultOK);
    // The header's length field has two bytes and cannot describe 70000, hence two headers: 70000
    // + 2 * 4.
    EXPECT_EQ(size, 70008u);  // two frames
    // A buffer that ends inside the second frame's room: the second frame is cut to fit.
    std::vector<uint8_t> voice(66000);
    uint32_t written = 0;
    ASSERT_EQ(user->GetVoice(true, voice.data(), uint32_t(voice.size()), &written), k_EVoiceResultOK);
    EXPECT_EQ(written, 66000u);
    std::vector<uint8_t> out(70000);
    uint32_t got = 0;
    ASSERT_EQ(user->DecompressVoice(voice.data(), written, out.data(), uint32_t(out.size()), &got, 11000),
              k_EVoiceResultOK);
    // Both headers come out of the 66000 bytes: 66000 - 8 = 65992 bytes of sound.
    ASSERT_EQ(got, 65992u);
    ASSERT_EQ(user->GetAvailableVoice(&size), k_EVoiceResultOK);
    // The 4008 bytes left over are framed afresh, with one new header, giving 4012.
    EXPECT_EQ(size, 70000u - 65992u + 4u);
    ASSERT_EQ(user->GetVoice(true, voice.data(), uint32_t(voice.size()), &written), k_EVoiceResultOK);
    uint32_t rest = 0;
    // Appends after the first part. Exactly 4008 bytes of room remain, so this also shows that an
    // exact fit is accepted.
    ASSERT_EQ(user->DecompressVoice(voice.data(), written, out.data() + got, uint32_t(out.size()) - got, &rest, 11000),
              k_EVoiceResultOK);
    EXPECT_EQ(got + rest, 70000u);
    EXPECT_EQ(out, pcm);
}

TEST_F(SteamVoiceFixture, DecodingRefusesMalformedInputAndShortBuffers) {
    const std::vector<uint8_t> pcm = Pcm(40, 9);
    const std::vector<uint8_t> good = testing::EncodeVoice(pcm.data(), 40);
    ASSERT_EQ(good.size(), 44u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badMagic = good;
    badMagic[0] ^= 0xFF;
    std::vector<uint8_t> longer = good;
    // Byte 2 is the low byte of the length, which was 40.
    longer[2] = 41;  // claims a byte more than there is
    std::vector<uint8_t> zero = {'V', 'F', 0, 0};
    std::vector<uint8_t> trailing = good;
    // The first frame is still whole, yet the stray byte must make the entire input fail with
    // nothing reported as written.
    trailing.push_back('V');
    const Case cases[] = {{"empty", {}},           {"bad magic", badMagic}, {"length past the end", longer},
                          {"empty frame", zero},   {"half a header", trailing}, {"truncated", {good.begin(), good.end() - 1}}};
    for (const Case& c : cases) {
        // Room for more than the 40 bytes of sound, so a short buffer cannot be the reason for a
        // refusal.
        uint8_t out[64];
        uint32_t written = 77;
        EXPECT_EQ(user->DecompressVoice(c.bytes.data(), uint32_t(c.bytes.size()), out, sizeof(out), &written, 11000),
                  k_EVoiceResultDataCorrupted)
            << c.what;
        EXPECT_EQ(written, 0u) << c.what;
    }
    uint8_t small[39];
    uint32_t written = 0;
    EXPECT_EQ(user->DecompressVoice(good.data(), uint32_t(good.size()), small, sizeof(small), &written, 11000),
              k_EVoiceResultBufferTooSmall);
    // Unlike corrupt input, which reports 0, a short buffer reports the size needed.
    EXPECT_EQ(written, 40u);

    // Two frames back to back decode as one sound; GetVoice refuses a buffer with no room.
    std::vector<uint8_t> two = good;
    two.insert(two.end(), good.begin(), good.end());
    uint8_t out[100];
    ASSERT_EQ(user->DecompressVoice(two.data(), uint32_t(two.size()), out, sizeof(out), &written, 11000),
              k_EVoiceResultOK);
    EXPECT_EQ(written, 80u);
    user->StartVoiceRecording();
    testing::InjectVoice(pcm.data(), 40);
    // Holds a header but not one byte of sound.
    uint8_t tiny[4];
    EXPECT_EQ(user->GetVoice(true, tiny, sizeof(tiny), &written), k_EVoiceResultBufferTooSmall);
}

TEST_F(SteamVoiceFixture, TheServerConnectionTogglesLoggedOnAndPostsItsNotices) {
    // The callbacks register themselves when constructed, with a pointer to this object, so they
    // are declared after the fields their handlers write to.
    struct Listener {
        std::vector<int> ids;
        int32_t result = 0;
        void Up(SteamServersConnected_t*) { ids.push_back(101); }
        void Down(SteamServersDisconnected_t* p) {
            ids.push_back(103);
            result = p->m_eResult;
        }
        CCallback<Listener, SteamServersConnected_t> up{this, &Listener::Up};
        CCallback<Listener, SteamServersDisconnected_t> down{this, &Listener::Down};
    } listener;
    testing::SetServersConnected(true);  // already connected: nothing
    testing::SetServersConnected(false);
    // The logged-on state changes at once, while the notices are delivered by
    // SteamAPI_RunCallbacks below.
    EXPECT_FALSE(user->BLoggedOn());
    testing::SetServersConnected(true);
    EXPECT_TRUE(user->BLoggedOn());
    SteamAPI_RunCallbacks();
    // A notice for the redundant first call would put an extra 101 in front.
    EXPECT_EQ(listener.ids, (std::vector<int>{103, 101}));
    EXPECT_EQ(listener.result, 3);
}

}  // namespace SteamVoiceTest
