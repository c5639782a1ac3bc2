// The front-end manager's hold on the game's movie player: made, used and deleted through these
// calls so that the manager never includes the game's side of the player, which reaches back into
// the manager for the demo talk and the language.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeGameMoviePlayer;
class FeManager;
class FeMoviePlayer;

FeGameMoviePlayer* NewFeGameMoviePlayer(FeManager* manager);
void DeleteFeGameMoviePlayer(FeGameMoviePlayer* player);
FeMoviePlayer& GetFeGameMoviePlayer(FeGameMoviePlayer& player);
// The subtitle rows' table image (null: none); the image must outlive its use.
void SetFeGameMovieText(FeGameMoviePlayer& player, const void* data, zk_size_t size);
