// What the NPC and bonfire pages read of a listed item, filled from the item references
// (FeItemReference.h) and the inventory behind them: the shop line or carried entry of the shop,
// the item of a modification service, the entry of the item box and the present, and a spell.
// Every filler takes the key a list keeps for its line and answers an empty record (item id 0,
// index 0xFFFF, marked unavailable) for a key that resolves to nothing.
//
// How the shop line's values read: its first value is the unit price and the currency the
// affordable count divides by, its second value the exchange item (0: none), its marker the stock
// (-1: the line never runs out). That is also how FeItemGetPrice prices the line, so the page's
// checks and the price column agree.
//
// Contract: main thread only; each filler is O(1) but the exchange item's held count.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FeItemSlotKey;
struct FeShopEntryFacts;
struct FeServiceItemFacts;
struct FeTradeEntry;
struct FeSpellFacts;

// A lineup line (key kind 3, slot the shop line) or a carried entry (any other kind, slot the
// inventory index) of the shop.
FeShopEntryFacts FeMakeShopEntryFacts(const FeItemSlotKey& key);
// An item of the repair, reinforcement, attribute and spell-decrement services. The attribute
// costs stay empty: the inventory offers no attribute cost table yet.
FeServiceItemFacts FeMakeServiceItemFacts(const FeItemSlotKey& key);
// An entry of the item box or the present, listed under the property code itemKind (the code its
// tab lists).
FeTradeEntry FeMakeTradeEntry(const FeItemSlotKey& key, zk_int32 itemKind);
// A spell of the inventory.
FeSpellFacts FeMakeSpellFacts(const FeItemSlotKey& key);
