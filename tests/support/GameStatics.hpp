#pragma once

namespace sdk {
class FakeDevice;
}

/// Drops what the game's services hold of a scene: decoded pictures and their textures, pending
/// decodes and downloads, running tweens. Call it before the harness (and its renderer) goes.
void DropSceneResources();

/// Puts every static the game keeps between launches back to its launch value, as a new process
/// would find it: the scene resources above, the screen manager, Global, the game events, the save
/// store's cache, the text format reports, the ad wrapper, the SDK configuration and the SDK layers, the time scale and the wall clock. The save store itself
/// (Prefs) and the device are the fixture's: they stay as they are.
void ResetGameStatics();

/// How a fixture starts a game process: the statics reset, a fake phone installed as the device
/// and the save store closed, then reopened empty in memory unless `memoryStore` is false (the game
/// then opens its own on the data folder when it boots). Returns the phone.
sdk::FakeDevice* StartGameProcess(bool memoryStore = true);
/// How it ends one: the statics reset, the store closed, the device removed.
void EndGameProcess();

/// Writes into the open save store a player past the first run who launched today already, saw
/// today's sign-in and notices and has created two characters (so no create guide): the home
/// screen then opens with nothing over it.
void StoreQuietHome();
