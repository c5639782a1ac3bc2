/*
 * Carries the settings pages' requests to the running game, looking up the manager or record again
 * on each call and falling back to null, zero, false or no action when it is absent. The one state
 * kept between calls is the open question: Confirm fills it, Poll watches its window and clock,
 * and Answer empties it and tells the listener. Graphics settings travel as a 20-byte form,
 * converted to and from a configuration against the application's display mode list.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeSystemSettingHost.h"

#include <cstring>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Game/Input/KeyConfiguration.h"
#include "Title/Source/Game/Input/PadInputMapping.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace FeSystemSettingHostDetail {
constexpr zk_uint32 kMaxModes = 256;
constexpr zk_int32 kYesText = 200;
constexpr zk_int32 kNoText = 201;
constexpr zk_int32 kOkText = 100;
constexpr zk_int32 kResultYes = 1;
constexpr zk_int32 kQuestionSound = 2;

// The application's display modes (one list serves both screen modes).
struct Modes {
    GraphicsResolution modes[kMaxModes];
    GraphicsModeList list{modes, 0};
    Modes() {
        if (GameApplication* application = GetGameApplication())
            list.count = application->GetDisplayModes(modes, kMaxModes);
    }
};

// Returns a copy, so callers may change it without touching the live settings; without an
// application it is a default-constructed configuration.
GraphicsConfig Current() {
    GraphicsConfig config;
    if (GameApplication* application = GetGameApplication()) application->GetDisplaySettings(config);
    return config;
}

PadInputMapping* Mapping() {
    InputServices* services = GetInputServices();
    AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
    return input != nullptr ? &input->GetPadMapping() : nullptr;
}
}  // namespace FeSystemSettingHostDetail

GameOptionsRecord* FeSystemSettingHost::GetOptions() const {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetOptions() : nullptr;
}

bool FeSystemSettingHost::IsTitleActive() const {
    const FeManager* manager = GetFeManager();
    return manager != nullptr && manager->IsTitleActive();
}

void FeSystemSettingHost::Confirm(const FeTextId& text, zk_float32 limitSeconds, bool sound, Listener* listener,
                                  zk_int32 tag) {
    // A question without a listener is dropped here, because a non-null listener is what marks the
    // question slot as taken.
    if (listener == nullptr) return;
    FeManager* manager = GetFeManager();
    zk_int32 serial = 0;
    // While another question is open the serial stays 0, so the new asker gets no and the open
    // question keeps its window and listener.
    if (manager != nullptr && m_question.listener == nullptr) {
        if (sound) PlaySound(FeSystemSettingHostDetail::kQuestionSound);
        serial = manager->OpenCommonSelectWindow3(text, FeTextId{0, FeSystemSettingHostDetail::kYesText},
                                                  FeTextId{0, FeSystemSettingHostDetail::kNoText}, 0, 0, 0, 1);
    }
    // Without a window to ask in, the answer is no.
    if (serial == 0) {
        // This runs inside the Confirm call, so the asker must be ready for its answer before
        // Confirm returns.
        listener->OnAnswer(tag, false);
        return;
    }
    m_question = OpenQuestion{listener, tag, serial, limitSeconds, 0.0f};
}

// Needs an open question, as the listener is called without a null check; Poll makes sure of that
// first.
void FeSystemSettingHost::Answer(bool yes) {
    const OpenQuestion question = m_question;
    // The slot is emptied before the listener is called, so OnAnswer can ask a follow-up through
    // Confirm. Clearing it afterwards would wipe out that new question.
    m_question = OpenQuestion{};
    question.listener->OnAnswer(question.tag, yes);
}

void FeSystemSettingHost::Poll(zk_float32 frameTime) {
    if (m_question.listener == nullptr) return;
    FeManager* manager = GetFeManager();
    // With the manager gone the window can no longer report, so the question ends as no instead of
    // staying open.
    if (manager == nullptr) {
        Answer(false);
        return;
    }
    m_question.elapsed += frameTime;
    // The closed window is checked before the time limit, so a yes found in the same poll in which
    // the time runs out still counts.
    if (manager->IsCommonSelectWindowClosed(m_question.serial)) {
        const bool yes = manager->GetCommonSelectResult(m_question.serial) == FeSystemSettingHostDetail::kResultYes;
        // The result is read before it is cleared, and both happen before Answer, which resets the
        // stored serial.
        manager->ClearCommonSelectResult(m_question.serial);
        Answer(yes);
        return;
    }
    // The time running out counts as no.
    if (m_question.limit > 0.0f && m_question.elapsed >= m_question.limit) {
        manager->CloseCommonSelectWindow(m_question.serial);
        Answer(false);
    }
}

void FeSystemSettingHost::Notice(const FeTextId& text) {
    if (FeManager* manager = GetFeManager())
        manager->OpenCommonSelectWindow(text, FeTextId{0, FeSystemSettingHostDetail::kOkText}, 0, 0);
}

void FeSystemSettingHost::PlaySound(zk_int32 number) { PlaySoundNumber(number); }

zk_int32 FeSystemSettingHost::GetDisplayModeCount(bool fullScreen) const {
    (void)fullScreen;
    // The list is fetched anew on each call, so a count and a later GetDisplayMode each see the
    // modes of their own moment.
    FeSystemSettingHostDetail::Modes modes;
    return static_cast<zk_int32>(modes.list.count);
}

bool FeSystemSettingHost::GetDisplayMode(bool fullScreen, zk_int32 index, zk_int32& width, zk_int32& height) const {
    (void)fullScreen;
    FeSystemSettingHostDetail::Modes modes;
    // The negative test comes first because the cast would turn -1 into a huge unsigned number. On
    // false, width and height are left untouched.
    if (index < 0 || static_cast<zk_uint32>(index) >= modes.list.count) return false;
    width = modes.modes[index].width;
    height = modes.modes[index].height;
    return true;
}

void FeSystemSettingHost::ReadGraphicsForm(GraphicsForm& form) const {
    if (GameOptionsRecord* options = GetOptions()) {
        // The record refreshes its menu form from the current settings first; copying without this
        // could hand out an older form.
        options->TakeMenuFormFromCurrent();
        std::memcpy(form, options->GetMenuForm(), kGraphicsFormSize);
        return;
    }
    // Without an option record the form is built directly from the live configuration. The same
    // list is passed twice, once for each screen mode.
    FeSystemSettingHostDetail::Modes modes;
    GameOptionsRecord::FormFromConfig(FeSystemSettingHostDetail::Current(), &modes.list, &modes.list, form);
}

void FeSystemSettingHost::DefaultGraphicsForm(GraphicsForm& form) const {
    FeSystemSettingHostDetail::Modes modes;
    GraphicsConfig defaults;
    GameOptionsRecord::FormFromConfig(defaults, &modes.list, &modes.list, form);
}

// Works as a round trip: the form is laid over a copy of the live configuration, the preset is
// applied to that copy, and the result is turned back into the form. Nothing is written to the
// display settings here; that is left to WriteGraphicsForm.
void FeSystemSettingHost::ApplyGraphicsPreset(GraphicsForm& form) const {
    FeSystemSettingHostDetail::Modes modes;
    GraphicsConfig config = FeSystemSettingHostDetail::Current();
    GameOptionsRecord::ApplyFormToConfig(form, &modes.list, &modes.list, config);
    config.ApplyPreset();
    GameOptionsRecord::FormFromConfig(config, &modes.list, &modes.list, form);
}

void FeSystemSettingHost::WriteGraphicsForm(const GraphicsForm& form) {
    if (GameOptionsRecord* options = GetOptions()) options->StoreMenuForm(form);
}

zk_int32 FeSystemSettingHost::GetBindings(KeyConfigEntry* out, zk_int32 capacity) const {
    const PadInputMapping* mapping = FeSystemSettingHostDetail::Mapping();
    if (mapping == nullptr || out == nullptr || mapping->GetCustomTable() == nullptr) return 0;
    // The count is cut to the capacity, so 120 bindings with room for 100 copy the first 100. A
    // negative value skips the loop and is answered as 0.
    zk_int32 count = mapping->GetCustomCount();
    if (count > capacity) count = capacity;
    for (zk_int32 i = 0; i < count; ++i) out[i] = mapping->GetCustomTable()[i];
    return count < 0 ? 0 : count;
}

zk_int32 FeSystemSettingHost::GetDefaultBindings(KeyConfigEntry* out, zk_int32 capacity) const {
    std::vector<KeyConfigEntry> entries;
    KeyConfiguration::AppendDefaultEntries(entries);
    zk_int32 count = 0;
    for (const KeyConfigEntry& entry : entries) {
        // Entries beyond the capacity are dropped without a sign to the caller, and a null out
        // gives 0 rather than the number needed.
        if (count >= capacity || out == nullptr) break;
        out[count++] = entry;
    }
    return count;
}

void FeSystemSettingHost::SetBindings(const KeyConfigEntry* bindings, zk_int32 count) {
    // Hands the whole set to the mapping's rebuild; without an input mapping the bindings are
    // dropped silently.
    if (PadInputMapping* mapping = FeSystemSettingHostDetail::Mapping()) mapping->Rebuild(bindings, count);
}

bool FeSystemSettingHost::IsKeyHeld(zk_int32 code) const {
    // The binding codes are the keyboard device's own codes, read from its last poll.
    const PadInputMapping* mapping = FeSystemSettingHostDetail::Mapping();
    return mapping != nullptr && mapping->IsKeyboardCodeDown(code);
}

zk_int32 FeSystemSettingHost::GetKeyboardLayoutKind() const { return AppInput::GetKeyboardLayoutKind(); }

void FeSystemSettingHost::CloseInGameMenu() {
    if (FeManager* manager = GetFeManager()) manager->RequestInGameMenuClose();
}

void FeSystemSettingHost::ReturnToTitle(zk_int32 argument) {
    // Messages are blocked before the return is requested, and the two steps are independent:
    // either still happens when the other's manager is missing.
    if (FeManager* manager = GetFeManager()) manager->SetSystemMessageBlocked(true);
    // The argument is reduced to a flag, so 1 and 2 ask for the same thing and only 0 differs.
    if (GameManager* game = GetGameManager()) game->RequestReturnToTitle(argument != 0);
}

FeSystemSettingHost& FeSystemSettingHost::GetDefault() {
    static FeSystemSettingHost host;
    return host;
}
