#pragma once
/// The access point through which the game reaches the game manager and the sound manager.

class HNYGameManager;
class HNYSoundManager;

class HNYMainManager {
public:
    static HNYGameManager* getGameManager();
    static HNYSoundManager* getSoundManager();

    HNYMainManager() = delete;
};
