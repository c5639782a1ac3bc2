/*
 * Drives the title screen's online steps as small states that publish an integer result. Login and
 * online check go through Begin, IsRunning and Finish, while the policy, penalty and information
 * steps advance in Update. The title connection carries data between steps: the failure notice
 * reads back the result word that an online check or information request left there. The policy
 * and information steps share one page scene, so either must finish it when left early. Policy
 * answers live in the slot table's option bytes, and login failures leave their message in the
 * title context.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleOnlineSubStates.h"

#include <cstdio>

#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace FeTitleOnlineDetail {

// Text category of the messages looked up here, apart from the policy pages, which use
// kTextCategory.
constexpr zk_int32 kFlowCategory = 24;
// These three are compared with the value of GetLanguageIndex; any other index gets the common
// policy run alone.
constexpr zk_int32 kLanguageEnglish = 1;
constexpr zk_int32 kLanguageFrench = 2;
constexpr zk_int32 kLanguageSpanish = 5;
// The policy's three text runs: first number and count.
constexpr zk_int32 kRegionalFirst = 2000241500;
// A run is consecutive, so first and count must change together: 18 texts from 2000241500 end at
// 2000241517.
constexpr zk_int32 kRegionalCount = 18;
constexpr zk_int32 kCommonFirst = 2000040500;
constexpr zk_int32 kCommonCount = 22;
constexpr zk_int32 kEnglishFirst = 2000242500;
constexpr zk_int32 kEnglishCount = 17;
// The fixed source name the error codes of the failure notices carry.
constexpr const char* kFailWarnSource = "FeSubStateServerFailWarn";
// Raw bytes decoded per text at most: a page part keeps at most kBodyKept characters, and no
// character of the known codes takes more than three bytes.
constexpr zk_int32 kMaxEntryBytes = FeSubStateTitleInformation::kBodyKept * 3;

// A text with any other code is not decoded at all: its page part then holds just the colour tag
// and the closing text.
bool IsKnownEncoding(zk_uint8 code) {
    return code == ZKTX::CS_UTF8 || code == ZKTX::CS_ISO_8859_1 || code == ZKTX::CS_SHIFT_JIS;
}

// "#c[rrggbb]" of the colour, lower case, two digits per component so the tag reads the same
// whatever the components.
zk_int32 WriteColourTag(zk_wchar* out, zk_uint8 red, zk_uint8 green, zk_uint8 blue) {
    // The tag is always 10 characters, since a byte never needs more than two hex digits, so 16
    // leaves room for the terminator.
    char narrow[16];
    const int length = std::snprintf(narrow, sizeof(narrow), "#c[%02x%02x%02x]", red, green, blue);
    // The characters are plain ASCII, so widening one by one is enough. No terminator is written;
    // the caller continues at the returned length.
    for (int i = 0; i < length; ++i) out[i] = static_cast<zk_wchar>(narrow[i]);
    return length;
}

// One page part: the tag, the decoded text with "#" doubled and cut at kept characters (never
// between the two halves of an escape), then the closing text.
void WritePagePart(zk_wchar* out, zk_int32 capacity, zk_int32 kept, const zk_wchar* closing, const std::string& text,
                   zk_uint8 encoding, const zk_uint8 colour[3]) {
    // Clearing the whole buffer removes what an earlier page left behind, as page slots are
    // reused.
    for (zk_int32 i = 0; i < capacity; ++i) out[i] = 0;
    // The tag counts towards kept. With a title's kept of 124, 114 units remain for the text
    // itself.
    zk_int32 length = WriteColourTag(out, colour[0], colour[1], colour[2]);
    if (IsKnownEncoding(encoding) && !text.empty()) {
        // The sizes are compared as size_t before narrowing, so a huge text cannot wrap to a
        // negative byte count. The limit is 1019 * 3 = 3057 bytes, for titles too.
        zk_int32 bytes = static_cast<zk_int32>(text.size() < static_cast<size_t>(kMaxEntryBytes)
                                                   ? text.size()
                                                   : static_cast<size_t>(kMaxEntryBytes));
        // Decode stops at a terminator or an invalid sequence; what came before it stays.
        std::u16string wide(static_cast<size_t>(kept) + 1, u'\0');
        const zk_int32 units = ZKTX::DecodeToWide(encoding, wide.data(), kept, text.data(), bytes);
        // The loop stops at the decoded count, at kept or at a zero unit, whichever comes first.
        for (zk_int32 i = 0; i < units && i < kept && wide[static_cast<size_t>(i)] != 0; ++i) {
            const zk_wchar c = wide[static_cast<size_t>(i)];
            // A "#" needs two units. At length 123 with kept 124 it would reach 125, so the text
            // ends there instead of leaving a single "#" that would open a tag.
            const zk_int32 need = c == u'#' ? 2 : 1;
            if (length + need > kept) break;
            out[length++] = c;
            if (c == u'#') out[length++] = u'#';
        }
    }
    // kept already sets aside the closing text and terminator: 128 - 3 - 1 for a title, 1024 - 4 -
    // 1 for a body. A longer closing text needs a smaller kept, or it would be cut here.
    for (zk_int32 i = 0; closing[i] != 0 && length < capacity - 1; ++i) out[length++] = closing[i];
    out[length] = 0;
}

}  // namespace FeTitleOnlineDetail

// ---- 24: Steam connection

void FeSubStateTitleSteamNetworkCheck::OnEnter() {
    // The order of the tests matters: a missing Steam connection is reported even if the watchdog
    // has expired too.
    NetTitleConnection& connection = Services().GetConnection();
    if (!connection.IsSteamConnected()) {
        SetResult(kNotConnected);
    } else if (connection.IsServerWatchdogExpired()) {
        SetResult(kWatchdogExpired);
    } else {
        // This is an assignment, not an OR, so error bits from before the check are dropped.
        if (FeTitleContext* context = Context()) context->networkErrorBits = FeTitleContext::kNetworkWatchBits;
        SetResult(kConnected);
    }
}

void FeSubStateTitleSteamNetworkCheck::OnLeave() {
    FeTitleContext* context = Context();
    // Leaving clears any pending cursor position on the title scene, whatever the check's result
    // was.
    if (context != nullptr && context->titleScene != nullptr) context->titleScene->cursorToRestore = -1;
    SetResult(0);
}

// ---- 35: user policy

std::vector<std::u16string> FeSubStateTitleUserPolicy::BuildPages(zk_int32 language) {
    using namespace FeTitleOnlineDetail;
    // Page order depends on the language: French and Spanish get the regional run before the
    // common one (18 + 22 = 40 pages), English gets it after, followed by its own run (22 + 18 +
    // 17 = 57), and others get 22 pages.
    std::vector<std::u16string> pages;
    auto addRun = [&](zk_int32 first, zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) pages.emplace_back(Services().GetText(FeTextId{kTextCategory, first + i}));
    };
    if (language == kLanguageFrench || language == kLanguageSpanish) addRun(kRegionalFirst, kRegionalCount);
    addRun(kCommonFirst, kCommonCount);
    if (language == kLanguageEnglish) {
        addRun(kRegionalFirst, kRegionalCount);
        addRun(kEnglishFirst, kEnglishCount);
    }
    return pages;
}

void FeSubStateTitleUserPolicy::OnEnter() {
    SaveSlotSummaryTable* slots = Services().GetSlotTable();
    FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene();
    // The declined byte is tested first and wins if both are set. Without a slot table there is no
    // stored answer, so the policy is shown again.
    if (slots != nullptr && slots->GetOptionByte(FeTitlePolicyBytes::kDeclined) != 0) {
        SetResult(kDeclined);
    } else if (slots != nullptr && slots->GetOptionByte(FeTitlePolicyBytes::kAccepted) != 0) {
        // Open is called inside the condition, so the scene opens just when no earlier answer
        // decided the result.
        SetResult(kAcceptedBefore);
    } else if (scene == nullptr || !scene->Open(BuildPages(Services().GetLanguageIndex()),
                                                FeSceneTitleUserPolicy::kModeAgree)) {
        // Without the scene the policy cannot be asked, so nothing may go online.
        SetResult(kDeclined);
    } else {
        SetResult(kShown);
    }
}

void FeSubStateTitleUserPolicy::Update(zk_float32 dt) {
    // Results decided in OnEnter are final; the scene is driven only while this step has it open.
    if (GetResult() != kShown) return;
    FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene();
    if (scene == nullptr) return;
    scene->Update(dt);
    SaveSlotSummaryTable* slots = Services().GetSlotTable();
    const bool accepted = scene->GetState() == FeSceneTitleUserPolicy::kFinishedFirst;
    // Until the scene reaches one of its two finished states the player is still reading, and the
    // result stays kShown.
    if (!accepted && scene->GetState() != FeSceneTitleUserPolicy::kFinishedOther) return;
    // Both bytes are written together so that a new answer replaces the old one: accepting stores
    // 1 and 0, declining 0 and 1. This changes the table and starts no save.
    if (slots != nullptr) {
        slots->SetOptionByte(FeTitlePolicyBytes::kAccepted, accepted ? 1 : 0);
        slots->SetOptionByte(FeTitlePolicyBytes::kDeclined, accepted ? 0 : 1);
    }
    SetResult(accepted ? kAcceptedNow : kDeclined);
}

void FeSubStateTitleUserPolicy::OnLeave() {
    // Still kShown here means the step is left before an answer: the scene is finished and no
    // option byte is written. The result has to be read before it is reset below.
    if (GetResult() == kShown) {
        if (FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene()) scene->Finish();
    }
    SetResult(0);
}

// ---- 37: game-server login

FeSubStateTitleGameServerLogin::FeSubStateTitleGameServerLogin(zk_int32 number, const zk_wchar* message,
                                                               std::initializer_list<Row> rows,
                                                               FeTitleFlowServices* services)
    : FeSubStateProcessWindowBase(number, message, 1.0f,
                                  services != nullptr ? services : &FeTitleFlowServices::Get()),
      m_titleServices(services != nullptr ? *services : FeTitleFlowServices::Get()) {
    // Rows beyond kMaxRows are dropped silently, so a seventh row would never get a transition.
    for (const Row& row : rows) {
        if (m_rowCount >= kMaxRows) break;
        m_rows[m_rowCount++] = row;
    }
}

FeTextId FeSubStateTitleGameServerLogin::PlatformText(zk_int32 startupMode) {
    using namespace FeTitleOnlineDetail;
    // The text numbers do not follow the mode: 1 maps to 1000004 and 3 to 1000003. Mode 2 and
    // unknown modes share the default.
    switch (startupMode) {
        case 0: return FeTextId{kFlowCategory, 1000001};
        case 1: return FeTextId{kFlowCategory, 1000004};
        case 3: return FeTextId{kFlowCategory, 1000003};
        default: return FeTextId{kFlowCategory, 1000002};
    }
}

void FeSubStateTitleGameServerLogin::FormatFailure(zk_int32 messageNumber) {
    FeTitleContext* context = m_titleServices.GetContext();
    if (context == nullptr) return;
    const zk_wchar* format = m_titleServices.GetText(FeTextId{FeTitleOnlineDetail::kFlowCategory, messageNumber});
    const zk_wchar* platform = m_titleServices.GetText(PlatformText(m_titleServices.GetStartupMode()));
    // With a text missing or empty, the context keeps the text it had before.
    if (format == nullptr || platform == nullptr || format[0] == 0 || platform[0] == 0) return;
    zk_wchar out[FeTitleContext::kTextCapacity];
    FormatTextWithString(out, FeTitleContext::kTextCapacity, format, platform);
    context->text.assign(out);
}

zk_int32 FeSubStateTitleGameServerLogin::Begin() {
    NetTitleConnection& connection = m_titleServices.GetConnection();
    // Any existing login is dropped before the new one starts, so a retry begins logged out.
    m_titleServices.LogoutGameServer();
    // -1 says the login is now running and Finish will give the result; any other value is the
    // result itself.
    if (connection.StartLogin()) return -1;
    FormatFailure(130006);
    return 6;
}

bool FeSubStateTitleGameServerLogin::IsRunning() {
    return m_titleServices.GetConnection().IsLoginRunning();
}

zk_int32 FeSubStateTitleGameServerLogin::Finish() {
    NetTitleConnection& connection = m_titleServices.GetConnection();
    const zk_int32 code = connection.GetLoginResult();
    // Written on failure too, so a refused login also clears the flag.
    connection.SetGameServerLoggedIn(code == 1);
    struct Outcome {
        zk_int32 code;
        zk_int32 message;
        zk_int32 result;
    };
    // Login code, message number, step result. Messages 130003 and 130004 are crossed against the
    // codes: code 3 gives message 130004 and result 2, code 4 gives 130003 and result 3.
    static constexpr Outcome kOutcomes[] = {{2, 130002, 1}, {3, 130004, 2}, {4, 130003, 3}, {5, 130005, 4}};
    if (code == 1) return 0;
    for (const Outcome& outcome : kOutcomes) {
        if (outcome.code != code) continue;
        FormatFailure(outcome.message);
        return outcome.result;
    }
    // Codes not in the table end like a login that could not start, with the same message and
    // result as in Begin.
    FormatFailure(130006);
    return 6;
}

void FeSubStateTitleGameServerLogin::RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                                               const zk_int32* result) {
    // Only the rows kept by the constructor are registered, in their given order; the unused tail
    // of m_rows is zeroed and must stay out.
    for (zk_int32 i = 0; i < m_rowCount; ++i)
        FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_rows[i].target, result, m_rows[i].result);
}

// ---- 54, 69: online check

FeSubStateTitleOnlineCheck::FeSubStateTitleOnlineCheck(zk_int32 number, bool newGame, zk_int16 passTarget,
                                                       zk_int16 failTarget, const zk_wchar* message,
                                                       FeTitleFlowServices* services)
    : FeSubStateProcessWindowSimple(number, passTarget, failTarget, message, 1.0f,
                                    services != nullptr ? services : &FeTitleFlowServices::Get()),
      m_titleServices(services != nullptr ? *services : FeTitleFlowServices::Get()),
      m_kind(newGame ? 1 : 0) {}

zk_int32 FeSubStateTitleOnlineCheck::Begin() {
    // Offline play needs no check.
    if (!m_titleServices.IsGameServerLoggedIn()) return 0;
    // A check that cannot start returns 1, the same result Finish gives for a failed one.
    return m_titleServices.GetConnection().StartOnlineCheck(m_kind) ? -1 : 1;
}

bool FeSubStateTitleOnlineCheck::IsRunning() {
    return m_titleServices.GetConnection().IsOnlineCheckRunning();
}

zk_int32 FeSubStateTitleOnlineCheck::Finish() {
    // Every nonzero word becomes 1. The word itself stays with the connection, where the failure
    // notice fetches it for its error code.
    return m_titleServices.GetConnection().GetOnlineCheckResult() == 0 ? 0 : 1;
}

// ---- 55, 70, 45, 75: failure notices

FeSubStateTitleServerFailWarn::FeSubStateTitleServerFailWarn(zk_int32 number, bool information, zk_int16 retryTarget,
                                                             zk_int16 giveUpTarget, FeTitleFlowServices* services)
    : FeSubStateCommonWindowBase(number, retryTarget, giveUpTarget, nullptr, nullptr,
                                 services != nullptr ? services : &FeTitleFlowServices::Get()),
      m_titleServices(services != nullptr ? *services : FeTitleFlowServices::Get()),
      m_information(information ? 1 : 0) {}

void FeSubStateTitleServerFailWarn::OnEnter() {
    NetTitleConnection& connection = m_titleServices.GetConnection();
    // Read on each entry, so a second failure after a retry shows its own code.
    const zk_uint32 word = m_information != 0 ? connection.GetInformationResult() : connection.GetOnlineCheckResult();
    zk_wchar code[64];
    // Source name and line are fixed constants rather than __FILE__ and __LINE__, so editing this
    // file does not alter what is passed for the error code.
    FormatServerCodeFromResult(code, 64, word, FeTitleOnlineDetail::kFailWarnSource,
                               m_information != 0 ? kInformationLine : kCheckLine);
    const zk_wchar* format =
        m_titleServices.GetText(FeTextId{FeTitleOnlineDetail::kFlowCategory, m_information != 0 ? 210003 : 220002});
    zk_wchar out[FeTitleContext::kTextCapacity];
    FormatTextWithString(out, FeTitleContext::kTextCapacity, format, code);
    // The text is copied into the member because out ends with this function while GetMessageText
    // hands out a pointer. It must be set before the base's OnEnter, or that would run with the
    // previous message.
    m_message.assign(out);
    FeSubStateCommonWindowBase::OnEnter();
}

// ---- 56, 72: offline mode

void FeSubStateTitleSetOfflineMode::OnEnter() {
    Services().LogoutGameServer();
    FeSubStateTitleResultStep::OnEnter();
}

// ---- 71: penalty notice

void FeSubStatePenaltyWarn::OnEnter() {
    // Both are reset first, so a re-entered step does not take over the last visit's window or
    // result.
    m_shown = 0;
    SetResult(0);
    FeManager* manager = Services().GetFrontEnd();
    if (manager != nullptr && Services().GetConnection().IsPenaltyOverLimit()) {
        m_serial = manager->OpenCommonSelectWindow(FeTextId{FeTitleOnlineDetail::kFlowCategory, 240001},
                                                   FeTextId{0, 204}, 1, 1);
        m_shown = 1;
    }
}

void FeSubStatePenaltyWarn::Update(zk_float32 dt) {
    (void)dt;
    FeManager* manager = Services().GetFrontEnd();
    // Without a notice the step still finishes here, in its first Update, not in OnEnter. A
    // vanished manager also counts as closed, so the flow cannot hang.
    if (m_shown == 0 || manager == nullptr || manager->IsCommonSelectWindowClosed(0)) SetResult(kDone);
}

void FeSubStatePenaltyWarn::OnLeave() {
    FeManager* manager = Services().GetFrontEnd();
    // Closes the window only when the step is left before the player did so. The result is checked
    // before the base's OnLeave runs.
    if (GetResult() != kDone && m_shown != 0 && manager != nullptr) manager->CloseCommonSelectWindow(0);
    m_shown = 0;
    FeSubStateTitleResultStep::OnLeave();
}

// ---- 44, 74: information

void FeSubStateTitleInformation::OnEnter() {
    // Nothing is requested yet; the first Update in kRequesting does that, so entering again after
    // a failure sends a new request.
    m_pageCount = 0;
    m_elapsed = 0.0f;
    SetResult(kRequesting);
}

void FeSubStateTitleInformation::AddPages(const std::vector<NetInformationEntry>& list) {
    using namespace FeTitleOnlineDetail;
    zk_uint8 title[3] = {0xFF, 0xFF, 0xFF};
    zk_uint8 body[3] = {0xFF, 0xFF, 0xFF};
    // A failed lookup resets all three components, so a partly written colour cannot remain; the
    // text is then white.
    if (!Services().GetMenuColor(kTitleColor, title[0], title[1], title[2])) title[0] = title[1] = title[2] = 0xFF;
    if (!Services().GetMenuColor(kBodyColor, body[0], body[1], body[2])) body[0] = body[1] = body[2] = 0xFF;
    for (const NetInformationEntry& entry : list) {
        // The limit spans both lists, since Update calls this twice without a reset: 8 entries in
        // the first and 5 in the second give 10 pages, and the last 3 entries are dropped.
        if (m_pageCount >= kMaxPages) break;
        Page& page = m_pages[m_pageCount];
        WritePagePart(page.title, kTitleCapacity, kTitleKept, u"#c\n", entry.title, entry.titleEncoding, title);
        WritePagePart(page.body, kBodyCapacity, kBodyKept, u"#c\n\n", entry.body, entry.bodyEncoding, body);
        ++m_pageCount;
    }
}

void FeSubStateTitleInformation::Update(zk_float32 dt) {
    NetTitleConnection& connection = Services().GetConnection();
    FeManager* manager = Services().GetFrontEnd();
    // Each call handles one state; a state set here takes effect in the next Update.
    switch (GetResult()) {
        case kRequesting:
            if (!connection.StartInformationRequest(kRequestCount)) {
                SetResult(kFailed);
                break;
            }
            FeFlowWindow::OpenMessage(manager, Services().GetText(FeTextId{FeTitleOnlineDetail::kFlowCategory, 210001}),
                                      0, 1);
            m_elapsed = 0.0f;
            SetResult(kWaiting);
            break;
        case kWaiting:
            m_elapsed += dt;
            // The message stays until the request has ended and the elapsed time has reached 1.0,
            // so a fast answer does not make it flicker. With dt at 0.25 that is the fourth
            // waiting update at the earliest.
            if (connection.IsInformationRunning() || m_elapsed < 1.0f) break;
            FeFlowWindow::Close(manager);
            m_elapsed = 0.0f;
            SetResult(kBuilding);
            break;
        case kBuilding: {
            // The pages wait until the message window has finished closing, so the two do not
            // overlap.
            if (!FeFlowWindow::IsCloseDone(manager)) break;
            m_pageCount = 0;
            const std::vector<NetInformationEntry>* first = connection.GetInformationList();
            const std::vector<NetInformationEntry>* second = connection.GetInformationList2();
            // A missing list is a failure, while two empty lists mean that there is no
            // information.
            if (first == nullptr || second == nullptr) {
                m_pageCount = 0;
                SetResult(kFailed);
                break;
            }
            AddPages(*first);
            AddPages(*second);
            FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene();
            if (m_pageCount == 0) {
                SetResult(kNoInformation);
                break;
            }
            std::vector<std::u16string> texts;
            // Title and body alternate as separate texts, so 3 pages give 6 strings.
            texts.reserve(static_cast<size_t>(m_pageCount) * 2);
            for (zk_int32 i = 0; i < m_pageCount; ++i) {
                texts.emplace_back(m_pages[i].title);
                texts.emplace_back(m_pages[i].body);
            }
            if (scene == nullptr || !scene->Open(texts, FeSceneTitleUserPolicy::kModeAcknowledge)) {
                // Nothing can show the pages: the player goes on as after reading them.
                SetResult(kDone);
                break;
            }
            // Played only once the scene has opened, so a failed Open stays silent.
            if (m_withSound != 0) Services().PlayFrontEndSound(kSound);
            SetResult(kShown);
            break;
        }
        case kShown: {
            FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene();
            if (scene == nullptr) {
                SetResult(kDone);
                break;
            }
            scene->Update(dt);
            // Both endings count as done, because the pages are only acknowledged and there is no
            // answer to store.
            if (scene->GetState() == FeSceneTitleUserPolicy::kFinishedFirst ||
                scene->GetState() == FeSceneTitleUserPolicy::kFinishedOther)
                SetResult(kDone);
            break;
        }
        default:
            break;
    }
}

void FeSubStateTitleInformation::OnLeave() {
    // The message window is open only in kWaiting; by kBuilding it has already been told to close.
    // These checks must come before the base's OnLeave.
    if (GetResult() == kWaiting) FeFlowWindow::Close(Services().GetFrontEnd());
    if (GetResult() == kShown) {
        if (FeSceneTitleUserPolicy* scene = Services().GetUserPolicyScene()) scene->Finish();
    }
    FeSubStateTitleResultStep::OnLeave();
}
