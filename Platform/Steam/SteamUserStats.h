// The offline client's user and user statistics: one local user whose id, tickets and
// achievements tests define (SteamTesting.h). RequestCurrentStats answers with UserStatsReceived_t and StoreStats with
// UserStatsStored_t (and one UserAchievementStored_t per achievement set since the last store),
// all queued for the next SteamAPI_RunCallbacks, with result 1 (OK) and the application id as the
// game id unless a test scripts another result.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamApi.h"

// A platform user's 64-bit id; 0 is no user.
class CSteamID {
public:
    CSteamID() = default;
    explicit CSteamID(uint64_t id) : m_id(id) {}
    uint64_t ConvertToUint64() const { return m_id; }
    bool IsValid() const { return m_id != 0; }

private:
    uint64_t m_id = 0;
};

// An authentication session ticket's handle; 0 is none.
typedef uint32_t HAuthTicket;
constexpr HAuthTicket k_HAuthTicketInvalid = 0;

// The answers of the voice calls.
enum EVoiceResult : int32_t {
    k_EVoiceResultOK = 0,
    k_EVoiceResultNotInitialized = 1,
    k_EVoiceResultNotRecording = 2,
    k_EVoiceResultNoData = 3,
    k_EVoiceResultBufferTooSmall = 4,
    k_EVoiceResultDataCorrupted = 5,
    k_EVoiceResultRestricted = 6,
};

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
    // Writes a ticket for the user into ticket (at most maxTicket bytes) and its length into
    // ticketLength, and answers its handle; GetAuthSessionTicketResponse_t follows at the next
    // SteamAPI_RunCallbacks. k_HAuthTicketInvalid (nothing written, no callback) when the buffer
    // cannot hold a ticket.
    virtual HAuthTicket GetAuthSessionTicket(void* ticket, int32_t maxTicket, uint32_t* ticketLength) = 0;

    // Voice. While recording, the user's captured sound (in process: PCM the test control
    // injects) waits to be fetched compressed; stopping drops what was not fetched.
    virtual void StartVoiceRecording() = 0;
    virtual void StopVoiceRecording() = 0;
    // OK (0) with the compressed size of what waits; NoData (size 0) when nothing waits,
    // NotRecording when not recording and nothing waits. The uncompressed size is not given (0).
    virtual EVoiceResult GetAvailableVoice(uint32_t* compressedSize, uint32_t* uncompressedSizeDeprecated = nullptr,
                                           uint32_t uncompressedSampleRateDeprecated = 0) = 0;
    // Writes the waiting sound compressed into destination (as much as fits; the rest waits) and
    // its size into written. BufferTooSmall when not one byte of sound fits. Only compressed
    // output is given: the uncompressed arguments are ignored.
    virtual EVoiceResult GetVoice(bool wantCompressed, void* destination, uint32_t destinationSize, uint32_t* written,
                                  bool wantUncompressedDeprecated = false, void* uncompressedDeprecated = nullptr,
                                  uint32_t uncompressedSizeDeprecated = 0, uint32_t* uncompressedWrittenDeprecated = nullptr,
                                  uint32_t uncompressedSampleRateDeprecated = 0) = 0;
    // Decodes voice that GetVoice produced (here or at another user) into destination: OK with
    // the sound's size in written; DataCorrupted (written 0) for input that is not such voice;
    // BufferTooSmall with the size needed in written when it does not fit.
    virtual EVoiceResult DecompressVoice(const void* compressed, uint32_t compressedSize, void* destination,
                                         uint32_t destinationSize, uint32_t* written, uint32_t desiredSampleRate) = 0;

protected:
    virtual ~ISteamUser() = default;
};

class ISteamUserStats {
public:
    // False (nothing queued) when the user is not logged on.
    virtual bool RequestCurrentStats() = 0;
    // False for an unknown name or before the current stats were received.
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    // "name" or "desc"; "" for an unknown achievement or key. The text lives until the next call.
    virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;

protected:
    virtual ~ISteamUserStats() = default;
};

ISteamUser* SteamUser();
ISteamUserStats* SteamUserStats();

// Result 1: the ticket is ready for the server to check.
struct GetAuthSessionTicketResponse_t {
    enum { k_iCallback = 163 };
    HAuthTicket m_hAuthTicket;
    int32_t m_eResult;
};

// Result 1 is OK.
struct UserStatsReceived_t {
    enum { k_iCallback = 1101 };
    uint64_t m_nGameID;
    int32_t m_eResult;
};

struct UserStatsStored_t {
    enum { k_iCallback = 1102 };
    uint64_t m_nGameID;
    int32_t m_eResult;
};

struct UserAchievementStored_t {
    enum { k_iCallback = 1103 };
    uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};
