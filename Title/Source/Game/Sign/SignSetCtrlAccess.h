// How the map's locations, the enemy generators and the online features reach the game's sign-set
// controllers without the sign manager's header: each accessor yields the controller's interface,
// or null while the game has no sign manager (or it holds no controllers). The sign manager
// defines them.
//
// Contract: main thread only; O(1).
#pragma once

class IBloodMessageSetCtrl;
class IBloodstainSetCtrl;
class ISummonSignSetCtrl;

IBloodMessageSetCtrl* GetBloodMessageSetCtrl();
ISummonSignSetCtrl* GetSummonSignSetCtrl();
IBloodstainSetCtrl* GetBloodstainSetCtrl();
