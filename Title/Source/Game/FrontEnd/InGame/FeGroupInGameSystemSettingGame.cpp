/*
 * Backs two settings pages, game and screen, whose rows edit a private byte copy of one block in
 * the player's option record. Opening copies the block in, GetValue hands out a pointer to the
 * byte behind a row, and Apply sends the whole copy back. Loading defaults changes the record
 * first and then copies it in again, so page and record agree. Without an option record, opening
 * keeps the bytes the page already has, while Apply and LoadDefaults do nothing.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingScreen.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace FeSystemSettingGameDetail {
// Rows 10 to 12 edit bytes 10, 11 and 9 in that order.
constexpr zk_int32 kGameByteOfRow[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 12, 13, 14};
// Indexed like the rows: GetValue(3) of the screen page points at the byte that defaults to 50.
constexpr zk_uint8 kScreenDefaults[FeGroupInGameSystemSettingScreen::kValueSize] = {0, 1, 0, 50};

FeGroupInGameSystemSettingBase::RowList GameRows() {
    return {FeSettingTables::GameRows(), FeSettingTables::GameRowCount(), FeTextId{7, FeGroupInGameSystemSettingGame::kTitle}};
}
FeGroupInGameSystemSettingBase::RowList ScreenRows() {
    return {FeSettingTables::ScreenRows(), FeSettingTables::ScreenRowCount(),
            FeTextId{7, FeGroupInGameSystemSettingScreen::kTitle}};
}
}  // namespace FeSystemSettingGameDetail

// ---------------------------------------------------------------- game

FeGroupInGameSystemSettingGame::FeGroupInGameSystemSettingGame(FeInGameMenuWarehouse* warehouse,
                                                               FeSystemSettingHost* host)
    : FeGroupInGameSystemSettingBase(warehouse, FeSystemSettingGameDetail::GameRows(), host) {
    UseSettingsLayout(nullptr, kLayoutNumber);
}

// Translates a row index counted from zero: index 8 gives byte 8, 9 gives 10, 10 gives 11, 11
// gives 9 and 12 gives 12 again. Byte 15 is reached by no row; the block copies merely carry it
// along.
zk_int32 FeGroupInGameSystemSettingGame::ByteOfRow(zk_int32 row) {
    constexpr zk_int32 count = static_cast<zk_int32>(sizeof(FeSystemSettingGameDetail::kGameByteOfRow) / sizeof(zk_int32));
    return row >= 0 && row < count ? FeSystemSettingGameDetail::kGameByteOfRow[row] : -1;
}

void FeGroupInGameSystemSettingGame::OnOpen() {
    if (const GameOptionsRecord* options = GetHost().GetOptions())
        std::memcpy(m_values, options->GetGameBlock(), kValueSize);
    OpenPage();
}

void FeGroupInGameSystemSettingGame::LoadDefaults() {
    GameOptionsRecord* options = GetHost().GetOptions();
    if (options == nullptr) return;
    options->ResetGameBlock();
    options->ApplyGameSettings();
    // Copied after the reset, because old bytes left in m_values would be written over the
    // defaults by the next Apply.
    std::memcpy(m_values, options->GetGameBlock(), kValueSize);
}

void FeGroupInGameSystemSettingGame::Apply() {
    GameOptionsRecord* options = GetHost().GetOptions();
    if (options == nullptr) return;
    options->SetGameBlock(m_values);
    options->ApplyGameSettings();
}

zk_uint8* FeGroupInGameSystemSettingGame::GetValue(zk_int32 row) {
    const zk_int32 byte = ByteOfRow(row);
    return byte >= 0 ? &m_values[byte] : nullptr;
}

// ---------------------------------------------------------------- screen

FeGroupInGameSystemSettingScreen::FeGroupInGameSystemSettingScreen(FeInGameMenuWarehouse* warehouse,
                                                                   FeSystemSettingHost* host)
    : FeGroupInGameSystemSettingBase(warehouse, FeSystemSettingGameDetail::ScreenRows(), host) {
    UseSettingsLayout(nullptr, kLayoutNumber);
}

void FeGroupInGameSystemSettingScreen::OnOpen() {
    if (const GameOptionsRecord* options = GetHost().GetOptions())
        std::memcpy(m_values, options->GetScreenBlock(), kValueSize);
    OpenPage();
}

void FeGroupInGameSystemSettingScreen::LoadDefaults() {
    GameOptionsRecord* options = GetHost().GetOptions();
    if (options == nullptr) return;
    // All four bytes return to their defaults, the brightness applied at once.
    options->SetScreenBlock(FeSystemSettingGameDetail::kScreenDefaults);
    std::memcpy(m_values, options->GetScreenBlock(), kValueSize);
}

void FeGroupInGameSystemSettingScreen::Apply() {
    if (GameOptionsRecord* options = GetHost().GetOptions()) options->SetScreenBlock(m_values);
}

zk_uint8* FeGroupInGameSystemSettingScreen::GetValue(zk_int32 row) {
    // Row and byte index are the same here, so no table is needed; a row outside 0 to kValueSize -
    // 1 has no value.
    return row >= 0 && row < kValueSize ? &m_values[row] : nullptr;
}
