/*
 * Runs the count dialog on top of the front end's shared number window. Opening asks the virtual
 * getters for the limit and the texts and hands them to the window; each frame the pointer is
 * tried first and the direction buttons only if it did not step the count. The stepping methods
 * change the count alone, and the input handler clamps it and shows it.
 */
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonItemNumSelect.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

// The window is reached through the manager here, so a non-null manager must outlive the dialog.
FeGroupItemNumSelectDialog::~FeGroupItemNumSelectDialog() { CloseWindow(); }

FeCommonItemNumSelect* FeGroupItemNumSelectDialog::GetWindow() const {
    return m_manager != nullptr ? m_manager->GetCommonNumSelectScene() : nullptr;
}

void FeGroupItemNumSelectDialog::CloseWindow() {
    FeCommonItemNumSelect* window = GetWindow();
    if (window != nullptr && !window->IsClosed()) window->CloseBox();
}

// The limit is read once per opening: a subclass must have its maximum ready before this runs, and
// a later change does not reach an open window.
void FeGroupItemNumSelectDialog::OnOpen() {
    FeCommonItemNumSelect* window = GetWindow();
    if (window == nullptr) return;
    m_maximum = GetMaxCount();
    m_count = 1;
    window->SetPlacement(m_layoutVariant, m_x, m_y);
    window->SetFirstText(GetFirstText());
    window->SetSecondText(GetSecondText());
    window->SetValue(1, m_maximum);
    window->Place();
    window->Open();
}

void FeGroupItemNumSelectDialog::OnClose() { CloseWindow(); }

// The sum may pass the maximum, and the input handler cuts it back. With a maximum of 25, a step
// of 10 takes 20 to 30, which becomes 25; the next fresh press finds the count at the maximum and
// wraps to 1.
void FeGroupItemNumSelectDialog::Increase(zk_int32 step, bool wrap) {
    if (m_count == m_maximum) {
        if (!wrap) return;
        m_count = 1;
        PlaySoundNumber(kSoundValueChange);
        return;
    }
    PlaySoundNumber(kSoundValueChange);
    m_count += step;
}

void FeGroupItemNumSelectDialog::Decrease(zk_int32 step, bool wrap) {
    if (m_count == 1) {
        if (!wrap) return;
        m_count = m_maximum;
        PlaySoundNumber(kSoundValueChange);
        return;
    }
    PlaySoundNumber(kSoundValueChange);
    m_count -= step;
}

// Dereferences the window unchecked, so the caller must have tested it for null.
bool FeGroupItemNumSelectDialog::PointerOn(const zk_uint32* path, zk_uint32 depth, const FeMenuInput& input) const {
    return GetWindow()->HitTestPart(path, depth, input.pointerX, input.pointerY);
}

bool FeGroupItemNumSelectDialog::HandlePointer(const FeMenuInput& input) {
    if (GetWindow() == nullptr) return false;
    bool acted = false;
    const bool click = (input.pressed & FeInputBit::kPointerButton1) != 0;
    // The repeat bit lets a held button go on stepping over an arrow, while the click flag limits
    // wrapping to the frame of the press. The wheel below may wrap at any time.
    if (input.repeat & FeInputBit::kPointerButton1) {
        if (PointerOn(kPathUpArrow, 3, input)) {
            Increase(1, click);
            acted = true;
        } else if (PointerOn(kPathDownArrow, 3, input)) {
            Decrease(1, click);
            acted = true;
        }
    }
    if (input.held & FeInputBit::kWheelUp) {
        Increase(1, true);
        acted = true;
    } else if (input.held & FeInputBit::kWheelDown) {
        Decrease(1, true);
        acted = true;
    }
    if (click) {
        // The OK path branches off beside the body path, so OK is tested before a click outside
        // the body is taken as a cancel.
        if (PointerOn(kPathOk, 4, input)) {
            OnDecide();
        } else if (!PointerOn(kPathBody, 2, input)) {
            OnCancel();
        }
    }
    return acted;
}

void FeGroupItemNumSelectDialog::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    if (suspended) {
        FeGroupBase::HandleInput(frameTime, true, input);
        return;
    }
    bool changed = HandlePointer(input);
    if (!changed && GetWindow() != nullptr) {
        if (input.repeat & FeInputBit::kRight) {
            Decrease(kLargeStep, (input.pressed & FeInputBit::kRight) != 0);
            changed = true;
        }
        if (input.repeat & FeInputBit::kLeft) {
            Increase(kLargeStep, (input.pressed & FeInputBit::kLeft) != 0);
            changed = true;
        }
        if (input.repeat & FeInputBit::kUp) {
            Increase(1, (input.pressed & FeInputBit::kUp) != 0);
            changed = true;
        }
        if (input.repeat & FeInputBit::kDown) {
            Decrease(1, (input.pressed & FeInputBit::kDown) != 0);
            changed = true;
        }
    }
    FeCommonItemNumSelect* window = GetWindow();
    if (changed && window != nullptr) {
        if (m_count < 1) m_count = 1;
        if (m_count > m_maximum) m_count = m_maximum;
        window->SetValue(m_count, m_maximum);
    }
    // A click that already decided or cancelled closed the dialog: no second answer this frame.
    if (IsActiveNext()) FeGroupBase::HandleInput(frameTime, false, input);
}

void FeGroupItemNumSelectDialog::OnDecide() {
    OnCountDecided(m_count);
    Close();
    PlaySoundNumber(FeGroupBase::kSoundDecide);
}

void FeGroupItemNumSelectDialog::OnCancel() {
    OnCountCancelled();
    Close();
    PlaySoundNumber(FeGroupBase::kSoundCancel);
}

// A maximum of 1 gives a decided count of 1 and a maximum of 0 gives 0, with no question needed; a
// maximum of 5 gives 0 until the player decides.
void FeGroupNpcMenuNumSelect::Prepare(const FeNpcMenuItemKey& key, zk_int32 maximum) {
    m_key = key;
    m_maximum = maximum;
    m_decided = maximum <= 1 ? maximum : 0;
}
