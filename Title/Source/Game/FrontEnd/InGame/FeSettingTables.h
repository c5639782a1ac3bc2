// The settings pages' static tables: the row kinds (what left and right do to a value, its sound
// and how it is shown), the rows of every settings page and list, the key-binding page's action
// and key tables and the quality level texts. The tables are constant and never change.
//
// Contract: any thread; every look-up is O(1) but the searches by name or code (O(table)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

// One row kind: the two texts of an on/off value (A while the value is not 0), the help prompt,
// the sound of a change that alters the value and the handler that changes and shows it.
struct FeSettingBehaviourDef {
    FeTextId textA;
    FeTextId textB;
    FeTextId help;
    zk_int32 sound;
    zk_int32 handler;
};

// One row of a settings page.
struct FeSettingItemDef {
    zk_int32 kind;
    FeTextId name;
    FeTextId help;
};

// A titled list of rows.
struct FeSettingSectionDef {
    FeTextId title;
    const FeSettingItemDef* items;
    zk_int32 count;
};

// A key-binding action: its name, the input system's action (46: none) and the action that may
// share its key (46: none).
struct FeKeyConfigActionDef {
    FeTextId name;
    zk_int32 action;
    zk_int32 paired;
};

// A physical key: its name, its names for keyboard layouts 1 and 2 (none when absent) and its
// key code (255: none).
struct FeKeyNameDef {
    FeTextId name;
    FeTextId second;
    FeTextId third;
    zk_int32 code;
};

// A quality level of the graphics configuration and its text.
struct FeQualityTextDef {
    zk_int32 value;
    FeTextId text;
};

namespace FeSettingTables {
inline constexpr zk_int32 kBehaviourCount = 19;
inline constexpr zk_int32 kSectionCount = 9;
inline constexpr zk_int32 kKeyActionCount = 47;
inline constexpr zk_int32 kKeyNameCount = 88;
inline constexpr zk_int32 kQualityTextCount = 5;
inline constexpr zk_int32 kNoAction = 46;
inline constexpr zk_int32 kNoKey = 255;
// The section index of the graphics page's display and detail lists.
inline constexpr zk_int32 kGraphicDisplaySection = 6;
inline constexpr zk_int32 kGraphicDetailSection = 7;
inline constexpr zk_int32 kKeyboardSectionCount = 6;

// Kind k's record; kind 0's for kinds outside 0-18.
const FeSettingBehaviourDef& Behaviour(zk_int32 kind);
const FeSettingBehaviourDef* Behaviours();
// The section table: the untitled key-assignment list first, then the titled lists.
const FeSettingSectionDef* Sections();
const FeSettingItemDef* GameRows();
zk_int32 GameRowCount();
const FeSettingItemDef* ScreenRows();
zk_int32 ScreenRowCount();
const FeKeyConfigActionDef* KeyActions();
// The record of the name (category 22 id; 0 none), or of the action; record 0 when none matches.
const FeKeyConfigActionDef& KeyActionByName(zk_int32 nameId);
const FeKeyConfigActionDef& KeyActionByAction(zk_int32 action);
const FeKeyNameDef* KeyNames();
// The index of the first entry of the code; 0 (none) when no entry has it.
zk_int32 KeyNameIndexOfCode(zk_int32 code);
const FeQualityTextDef* QualityTexts();
}  // namespace FeSettingTables
