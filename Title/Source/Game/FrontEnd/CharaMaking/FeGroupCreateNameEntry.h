// The name-entry page of character making: a name field and a confirm button. Deciding on the
// field opens the software keyboard through a job; the text that comes back is cleaned up and
// checked before it becomes the name; confirming asks a yes/no question quoting the name and on
// yes writes it to the local player's game data and closes the page. Until a valid name exists
// only decide works, so the cursor stays on the field.
//
// Contract: main thread only; made once with the character-making warehouse. A frame is
// O(items); the keyboard job's check is O(text length).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeCharaMakingWarehouse;
class FeManager;
class FeComponentBase;
class SoftKeyManager;
namespace FrontendEx {
class FexLayoutSceneHolder;
}

// The entered name: the text, its encoding byte (1) and whether a checked text has passed.
struct FeEnteredName {
    std::u16string text;
    zk_uint8 encoding = 1;
    zk_uint8 valid = 0;
    void Reset() {
        text.clear();
        encoding = 1;
        valid = 0;
    }
};

// The keyboard presets: a guide text and a maximum length each. Entry 0 is the character name.
struct FeSoftKeyInputPresetEntry {
    FeTextId guide;
    zk_uint32 maxLength;
};
namespace FeSoftKeyInputPreset {
inline constexpr zk_int32 kCount = 1;
// The entry, or null outside the table.
const FeSoftKeyInputPresetEntry* Get(zk_int32 index);
}  // namespace FeSoftKeyInputPreset

// Where the keyboard job reaches the keyboard and the front end; the game's by default.
struct FeSoftKeyJobServices {
    SoftKeyManager* keys = nullptr;
    FeManager* manager = nullptr;
};

// Runs the software keyboard once: shows it on its first step, waits for a dismissal (2) or a
// submission (3), checks the text and gives it to the target. 2 when a valid, non-empty name came
// back, 3 otherwise.
class FeSoftKeyImputJob : public FeBasicJob {
public:
    static constexpr zk_int32 kStateDismissed = 2;
    static constexpr zk_int32 kStateSubmitted = 3;

    FeSoftKeyImputJob(zk_int32 preset, FeEnteredName* target, const zk_int32 (&rectangle)[4],
                      const FeSoftKeyJobServices& services);
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override;

    // Trims and collapses blanks and puts "*" for every character outside A-Z, a-z, 0-9 and blank
    // into text; true when nothing was replaced.
    static bool CheckText(std::u16string& text);

    bool IsStarted() const { return m_started != 0; }
    const zk_int32* GetRectangle() const { return m_rectangle; }

private:
    zk_int32 m_preset;
    FeEnteredName* m_target;
    zk_uint8 m_started = 0;
    zk_int32 m_rectangle[4];
    FeSoftKeyJobServices m_services;
};

// The job in a reference pointer (empty when the dynamic heap gives nothing).
ZKUT::ZKReferencePointer<FeJob> MakeSoftKeyImputJob(zk_int32 preset, FeEnteredName* target,
                                                    const zk_int32 (&rectangle)[4],
                                                    const FeSoftKeyJobServices& services = FeSoftKeyJobServices());

class FeGroupCreateNameEntry : public FrontendEx::FexGroupList<FeGroupListUD> {
public:
    static constexpr zk_uint32 kPartRoot = 9010185;
    static constexpr zk_uint32 kPartField = 9010186;
    static constexpr zk_uint32 kPartConfirm = 9010187;
    static constexpr zk_uint32 kPartKeyboardArea = 99993600;
    static constexpr zk_uint32 kPartText = 99990002;
    static constexpr zk_int32 kHolderCount = 6;
    static constexpr zk_int32 kPlayerNameLength = 32;

    FeGroupCreateNameEntry(FeCharaMakingWarehouse* context, FrontendEx::FexLayoutSceneHolder* holder);
    ~FeGroupCreateNameEntry() override;

    void OnFirstOpen() override;
    void OnOpen() override;
    void OnClose() override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;

    void StartKeyboard();
    void ConfirmName();
    void StoreName();

    FeEnteredName& GetEnteredName() { return m_name; }
    // The part bound to holder 0-5 (null before the first opening or outside).
    FeComponentBase* GetHolderPart(zk_int32 index) const {
        return index >= 0 && index < kHolderCount ? m_holders[index] : nullptr;
    }
    // Where the keyboard job goes (the game's by default).
    void SetServices(const FeSoftKeyJobServices& services) { m_services = services; }
    // Copies at most 31 characters and terminates; the field stays 32 wide (zero-padded).
    static void CopyPlayerName(const std::u16string& name, zk_wchar (&field)[kPlayerNameLength]);

private:
    FeManager* Manager() const;
    void PlayOpenAnimation(zk_uint32 label);

    FeCharaMakingWarehouse* m_context;
    FrontendEx::FexLayoutSceneHolder* m_holder;
    FeEnteredName m_name;
    bool m_scopeStarted = false;
    FeComponentBase* m_holders[kHolderCount] = {};
    FeSoftKeyJobServices m_services;
};
