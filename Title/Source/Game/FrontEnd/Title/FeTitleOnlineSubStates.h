// The title flow's online steps: the Steam connection check, the online user policy, the
// game-server login, the server's information pages, the server's check before a game starts, the
// notices of their failures with the error code, going offline and the multiplayer penalty notice.
// Each starts its request through the title connection, polls it and turns its result into the
// result its transitions watch; every failure ends in a notice and, unless the player retries, in
// offline play.
//
// Contract: main thread only; the services (and the title connection they answer) must outlive
// the sub-states. Information entries come from the server and are untrusted: only the known
// character codes are decoded, each text is bounded before and after decoding, and "#" is escaped,
// so no entry can end a page's colour early or add tags of its own. O(entries) per page build,
// O(1) per update otherwise.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/State/FeSubStateCommonWindow.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateProcessWindow.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleStepSubStates.h"

struct NetInformationEntry;

// The system data's option bytes of the user policy's answer.
struct FeTitlePolicyBytes {
    static constexpr zk_int32 kAccepted = 1;
    static constexpr zk_int32 kDeclined = 2;
};

// 24: Steam connected (1), not connected (2), the server watchdog expired (3). A connected check
// arms the title's connection watch.
class FeSubStateTitleSteamNetworkCheck : public FeSubStateTitleResultStep {
public:
    static constexpr zk_int32 kConnected = 1;
    static constexpr zk_int32 kNotConnected = 2;
    static constexpr zk_int32 kWatchdogExpired = 3;

    FeSubStateTitleSteamNetworkCheck(zk_int32 number, std::initializer_list<Row> rows,
                                     FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services) {}
    void OnEnter() override;
    void OnLeave() override;
};

// 35: the user policy. 1 shown, 2 accepted now, 3 declined (now or before, or no scene), 4
// accepted before.
class FeSubStateTitleUserPolicy : public FeSubStateTitleResultStep {
public:
    static constexpr zk_int32 kShown = 1;
    static constexpr zk_int32 kAcceptedNow = 2;
    static constexpr zk_int32 kDeclined = 3;
    static constexpr zk_int32 kAcceptedBefore = 4;
    static constexpr zk_int32 kTextCategory = 23;

    FeSubStateTitleUserPolicy(zk_int32 number, std::initializer_list<Row> rows, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services) {}
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;

    // The policy's page texts for a message language.
    std::vector<std::u16string> BuildPages(zk_int32 language);
};

// 37: the game-server login behind the message (24, 130001). 0 logged in; 1, 2, 3 refusals with a
// notice; 4 and 6 refusals that offer a retry.
class FeSubStateTitleGameServerLogin : public FeSubStateProcessWindowBase {
public:
    static constexpr zk_int32 kMaxRows = 6;
    using Row = FeSubStateTitleResultStep::Row;

    FeSubStateTitleGameServerLogin(zk_int32 number, const zk_wchar* message, std::initializer_list<Row> rows,
                                   FeTitleFlowServices* services = nullptr);
    // The platform text's message for a start-up mode.
    static FeTextId PlatformText(zk_int32 startupMode);

protected:
    zk_int32 Begin() override;
    bool IsRunning() override;
    zk_int32 Finish() override;
    void RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                   const zk_int32* result) override;

private:
    // The message with the platform text in its first placeholder, into the context's buffer.
    void FormatFailure(zk_int32 messageNumber);

    FeTitleFlowServices& m_titleServices;
    Row m_rows[kMaxRows] = {};
    zk_int32 m_rowCount = 0;
};

// 54, 69: the server's check before a new (54) or a loaded (69) game, behind (24, 220001). Passes
// at once without a window when the game server is not logged in.
class FeSubStateTitleOnlineCheck : public FeSubStateProcessWindowSimple {
public:
    FeSubStateTitleOnlineCheck(zk_int32 number, bool newGame, zk_int16 passTarget, zk_int16 failTarget,
                               const zk_wchar* message, FeTitleFlowServices* services = nullptr);
    bool IsNewGameCheck() const { return m_kind != 0; }

protected:
    zk_int32 Begin() override;
    bool IsRunning() override;
    zk_int32 Finish() override;

private:
    FeTitleFlowServices& m_titleServices;
    zk_uint8 m_kind;
};

// 55, 70 (a failed check) and 45, 75 (failed information): the failure's message with its error
// code; the first choice retries, the second gives up.
class FeSubStateTitleServerFailWarn : public FeSubStateCommonWindowBase {
public:
    static constexpr zk_int32 kCheckLine = 52;
    static constexpr zk_int32 kInformationLine = 94;

    FeSubStateTitleServerFailWarn(zk_int32 number, bool information, zk_int16 retryTarget, zk_int16 giveUpTarget,
                                  FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    const std::u16string& GetMessage() const { return m_message; }

protected:
    const zk_wchar* GetMessageText() override { return m_message.c_str(); }

private:
    FeTitleFlowServices& m_titleServices;
    std::u16string m_message;
    zk_uint8 m_information;
};

class FeSubStateTitleOnlineCheckFailWarn : public FeSubStateTitleServerFailWarn {
public:
    FeSubStateTitleOnlineCheckFailWarn(zk_int32 number, zk_int16 retryTarget, zk_int16 giveUpTarget,
                                       FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleServerFailWarn(number, false, retryTarget, giveUpTarget, services) {}
};

class FeSubStateTitleInformationFailWarn : public FeSubStateTitleServerFailWarn {
public:
    FeSubStateTitleInformationFailWarn(zk_int32 number, zk_int16 retryTarget, zk_int16 giveUpTarget,
                                       FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleServerFailWarn(number, true, retryTarget, giveUpTarget, services) {}
};

// 56, 72: logs out of the game server and goes on to its target in the first update.
class FeSubStateTitleSetOfflineMode : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSetOfflineMode(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, target, {{target, target}}, services) {}
    void OnEnter() override;
};

// 71: the multiplayer penalty notice (24, 240001) when the local player's penalty is at or above
// its limit; done once the window has closed (at once without a notice).
class FeSubStatePenaltyWarn : public FeSubStateTitleResultStep {
public:
    FeSubStatePenaltyWarn(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, {{kDone, target}}, services) {}
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;

private:
    zk_int32 m_serial = 0;
    zk_uint8 m_shown = 0;
};

// 44, 74: the server's information pages. 1 requesting, 2 waiting behind (24, 210001), 3 building
// the pages, 4 shown; 5 done, 6 no information, 7 failed.
class FeSubStateTitleInformation : public FeSubStateTitleResultStep {
public:
    static constexpr zk_int32 kMaxPages = 10;
    static constexpr zk_int32 kTitleCapacity = 128;
    static constexpr zk_int32 kBodyCapacity = 1024;
    // The characters a page part keeps before its closing text.
    static constexpr zk_int32 kTitleKept = kTitleCapacity - 3 - 1;
    static constexpr zk_int32 kBodyKept = kBodyCapacity - 4 - 1;
    static constexpr zk_int32 kRequestCount = 10;
    static constexpr zk_int32 kTitleColor = 100;
    static constexpr zk_int32 kBodyColor = 101;
    static constexpr zk_int32 kSound = 100000015;

    static constexpr zk_int32 kRequesting = 1;
    static constexpr zk_int32 kWaiting = 2;
    static constexpr zk_int32 kBuilding = 3;
    static constexpr zk_int32 kShown = 4;
    static constexpr zk_int32 kDone = 5;
    static constexpr zk_int32 kNoInformation = 6;
    static constexpr zk_int32 kFailed = 7;

    struct Page {
        zk_wchar title[kTitleCapacity];
        zk_wchar body[kBodyCapacity];
    };

    FeSubStateTitleInformation(zk_int32 number, bool withSound, std::initializer_list<Row> rows,
                               FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services), m_withSound(withSound ? 1 : 0) {}
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;

    // Adds the list's entries as pages while fewer than kMaxPages exist.
    void AddPages(const std::vector<NetInformationEntry>& list);
    void ClearPages() { m_pageCount = 0; }
    zk_int32 GetPageCount() const { return m_pageCount; }
    const Page& GetPage(zk_int32 index) const { return m_pages[index]; }
    bool IsWithSound() const { return m_withSound != 0; }

private:
    Page m_pages[kMaxPages] = {};
    zk_int32 m_pageCount = 0;
    zk_float32 m_elapsed = 0.0f;
    zk_uint8 m_withSound;
};
