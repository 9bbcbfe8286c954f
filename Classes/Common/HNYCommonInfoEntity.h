#pragma once
/// The common player record: level, nest, gifts, diamond pieces, timed boosts, badges and
/// switches. Owned by the game manager for the whole run; stores itself in the key-value store.

#include "Common/HNYInfoBaseEntity.h"
#include "Common/TimeEntity.h"
#include "Data/LevelManager.h"

// Stored key names (after the record's prefix). They are what existing saves hold.
constexpr const char DEFAULTS_KEY_IS_SOUND[] = "isSound";
constexpr const char DEFAULTS_KEY_IS_EXPLAIN[] = "isExplain";
constexpr const char DEFAULTS_KEY_IS_SNS_POSTED[] = "isSnsPosted";
constexpr const char DEFAULTS_KEY_IS_REVIEW[] = "isReview";
constexpr const char DEFAULTS_KEY_IS_FIRST_LOGIN[] = "isFirstLogin";
constexpr const char DEFAULTS_KEY_LAST_LOGIN_TIME[] = "lastLoginTime";
constexpr const char DEFAULTS_KEY_LOGIN_CNT[] = "loginCnt";
constexpr const char DEFAULTS_KEY_LAST_SNS_PRESENT_TIME[] = "lastSnsPresentTime";
constexpr const char DEFAULTS_KEY_PLAY_SEC[] = "playSec";
constexpr const char DEFAULTS_KEY_LEVEL[] = "level";
constexpr const char DEFAULTS_KEY_EXP[] = "exp";
constexpr const char DEFAULTS_KEY_NEST_LEVEL[] = "nestLevel";
constexpr const char DEFAULTS_KEY_ROOM[] = "room";
constexpr const char DEFAULTS_KEY_GROUND_LEVEL[] = "groundLevel";
constexpr const char DEFAULTS_KEY_QUICK_TIME_ARR_CNT[] = "quickTimeArrCnt";
constexpr const char DEFAULTS_KEY_QUICK_TIME_ARR_TIME[] = "quickTimeArr%dTime";
constexpr const char DEFAULTS_KEY_QUICK_TIME_ARR_HOURS[] = "quickTimeArr%dHours";
constexpr const char DEFAULTS_KEY_TI_ARR_CNT[] = "tiArrCnt";
constexpr const char DEFAULTS_KEY_TI_ARR_TIME[] = "tiArr%dTime";
constexpr const char DEFAULTS_KEY_TI_ARR_HOURS[] = "tiArr%dHours";
constexpr const char DEFAULTS_KEY_TE_ARR_CNT[] = "teArrCnt";
constexpr const char DEFAULTS_KEY_TE_ARR_TIME[] = "teArr%dTime";
constexpr const char DEFAULTS_KEY_TE_ARR_HOURS[] = "teArr%dHours";
constexpr const char DEFAULTS_KEY_IS_MENU_RECIPE_NEW[] = "isMenuRecipeNew";
constexpr const char DEFAULTS_KEY_IS_MENU_BOOK_NEW[] = "isMenuBookNew";
constexpr const char DEFAULTS_KEY_IS_TAB_BEE_NEW[] = "isTabBeeNew";
constexpr const char DEFAULTS_KEY_IS_TAB_TREASURE_NEW[] = "isTabTreasureNew";
constexpr const char DEFAULTS_KEY_TUTORIAL_TYPE[] = "tutorialType";
constexpr const char DEFAULTS_KEY_DIAMOND_PIECE[] = "diamondPiece";
constexpr const char DEFAULTS_KEY_IS_BULK[] = "isBulk";

class HNYCommonInfoEntity : public HNYInfoBaseEntity {
public:
    static constexpr long MAX_EXP = 9999999;
    static constexpr int MAX_LEVEL = 99;
    /// Boost entries kept per kind; older ones are pushed out.
    static constexpr size_t MAX_TIME_ENTRIES = 3;
    /// Experience at which `level` is reached (0 outside 1..99).
    static long getLevelExp(int level);

    static HNYCommonInfoEntity* create();
    HNYCommonInfoEntity();
    ~HNYCommonInfoEntity() override = default;
    virtual bool init() { return true; }

    virtual bool getIsFirstLogin() const { return m_isFirstLogin; }
    virtual void setIsFirstLogin(bool value) { m_isFirstLogin = value; }
    virtual long getLastLoginTime() const { return m_lastLoginTime; }
    virtual void setLastLoginTime(long value) { m_lastLoginTime = value; }
    virtual int getLoginCnt() const { return m_loginCnt; }
    virtual void setLoginCnt(int value) { m_loginCnt = value; }
    virtual long getLastSnsPresentTime() const { return m_lastSnsPresentTime; }
    virtual void setLastSnsPresentTime(long value) { m_lastSnsPresentTime = value; }
    virtual int getLevel() const { return m_level; }
    virtual void setLevel(int value) { m_level = value; }
    virtual long getExp() const { return m_exp; }
    virtual void setExp(long value) { m_exp = value; }
    virtual int getNestLevel() const { return m_nestLevel; }
    virtual void setNestLevel(int value) { m_nestLevel = value; }
    virtual int getRoom() const { return m_room; }
    virtual void setRoom(int value) { m_room = value; }
    virtual int getGroundLevel() const { return m_groundLevel; }
    virtual void setGroundLevel(int value) { m_groundLevel = value; }
    virtual int getTutorialType() const { return m_tutorialType; }
    virtual void setTutorialType(int value) { m_tutorialType = value; }
    virtual bool getIsMenuRecipeNew() const { return m_isMenuRecipeNew; }
    virtual void setIsMenuRecipeNew(bool value) { m_isMenuRecipeNew = value; }
    virtual bool getIsMenuBookNew() const { return m_isMenuBookNew; }
    virtual void setIsMenuBookNew(bool value) { m_isMenuBookNew = value; }
    virtual bool getIsTabBeeNew() const { return m_isTabBeeNew; }
    virtual void setIsTabBeeNew(bool value) { m_isTabBeeNew = value; }
    virtual bool getIsTabTreasureNew() const { return m_isTabTreasureNew; }
    virtual void setIsTabTreasureNew(bool value) { m_isTabTreasureNew = value; }
    virtual bool getIsMenuShopNew() const { return m_isMenuShopNew; }
    virtual void setIsMenuShopNew(bool value) { m_isMenuShopNew = value; }
    virtual bool getIsTabShopNew() const { return m_isTabShopNew; }
    virtual void setIsTabShopNew(bool value) { m_isTabShopNew = value; }
    virtual bool getIsTabDiaUseNew() const { return m_isTabDiaUseNew; }
    virtual void setIsTabDiaUseNew(bool value) { m_isTabDiaUseNew = value; }
    virtual int getDiamondPiece() const { return m_diamondPiece; }
    virtual void setDiamondPiece(int value) { m_diamondPiece = value; }
    virtual bool getIsBulk() const { return m_isBulk; }
    virtual void setIsBulk(bool value) { m_isBulk = value; }
    virtual bool getIsAdsInterstitial() const { return m_isAdsInterstitial; }
    virtual void setIsAdsInterstitial(bool value) { m_isAdsInterstitial = value; }
    virtual const TimeEntityArray& getTimeSpeedArr() const { return m_timeSpeedArr; }
    virtual void setTimeSpeedArr(const TimeEntityArray& arr) { replaceArray(m_timeSpeedArr, arr); }
    virtual const TimeEntityArray& getTimeItemArr() const { return m_timeItemArr; }
    virtual void setTimeItemArr(const TimeEntityArray& arr) { replaceArray(m_timeItemArr, arr); }
    virtual const TimeEntityArray& getTimeEnergyArr() const { return m_timeEnergyArr; }
    virtual void setTimeEnergyArr(const TimeEntityArray& arr) {
        replaceArray(m_timeEnergyArr, arr);
    }

    /// Writes every stored key, then the play time; flushes the store when asked.
    virtual void saveData(bool flush);
    /// Brings the play time up to date and writes only "playSec".
    virtual void saveDataForPlaySec(bool flush);
    /// Reads every stored key; missing keys keep the current values. Call once, on a fresh record.
    virtual void loadData();

    /// Seconds played: the stored play time plus the time since `lastPlayTime`.
    long getPlaySec() const;
    void updateLastPlayTime();

    /// True on a new calendar day (local time) since the last login gift.
    bool isDailyLogin() const;
    void updateLoginTime();
    int addLoginCnt();
    /// True on a new calendar day (local time) since the last social-post gift.
    bool isDailySnsPresent() const;
    void updateSnsPresentTime();

    void addExp(long n);
    /// Raises `level` to the highest level the experience reaches; true when it went up.
    bool updateLevel();
    /// Experience still missing to the next level; 0 at the top level.
    int getNextLevelExp() const;
    /// Fraction of the current level done, 0..1; 0 at the top level.
    float getNextLevelScale() const;
    LevelManager* getLevelManager() const { return m_levelManager.get(); }

    bool addNestLevel();
    /// Rooms the nest level allows; 0 for an unknown nest level.
    int getMaxRoom() const;
    bool addRoom();
    bool addGroundLevel();
    /// Honey bonus of the flower field.
    float getGroundLevelPlusRate() const;

    void addDiamondPiece(int n);
    /// Takes 3 pieces away when there are enough; the caller credits the diamond.
    bool changeDiamondFromPiece();

    void addTimeSpeed(int hours);
    void addTimeItem(int hours);
    void addTimeEnergy(int hours);

    // Read and written directly by the screens that use them.
    bool isSound = true;
    bool isExplain = false;
    bool isSnsPosted = false;
    bool isReview = false;
    /// Run-time only: the how-to screen was opened on the way into the game.
    bool isHowtoBeforeGame = false;
    long playSec = 0;
    long lastPlayTime = 0;

private:
    /// The stored fields, one row each, walked by both saveData and loadData. Play time and
    /// experience are stored beside them (their own rules).
    struct StoredFields;
    static const StoredFields& storedFields();

    static void replaceArray(TimeEntityArray& target, const TimeEntityArray& arr);
    void addTime(TimeEntityArray& arr, int hours);
    void saveTimeArray(const TimeEntityArray& arr, const char* cntKey, const char* timeKey,
                       const char* hoursKey) const;
    void loadTimeArray(TimeEntityArray& arr, const char* cntKey, const char* timeKey,
                       const char* hoursKey);
    /// Reads a time stored as decimal text into `field`; empty or damaged text leaves it.
    void loadTimeText(const char* name, long& field) const;
    bool isNewDay(long storedTime, const char* logFormat) const;

    pollen::RefPtr<LevelManager> m_levelManager;
    bool m_isFirstLogin = false;
    long m_lastLoginTime = 0;
    int m_loginCnt = 0;
    long m_lastSnsPresentTime = 0;
    int m_level = 1;
    long m_exp = 0;
    int m_nestLevel = 1;
    int m_room = 3;
    int m_groundLevel = 1;
    int m_tutorialType = 0;
    bool m_isMenuRecipeNew = false;
    bool m_isMenuBookNew = false;
    bool m_isTabBeeNew = false;
    bool m_isTabTreasureNew = false;
    bool m_isMenuShopNew = false;
    bool m_isTabShopNew = false;
    bool m_isTabDiaUseNew = false;
    int m_diamondPiece = 0;
    bool m_isBulk = false;
    bool m_isAdsInterstitial = false;
    TimeEntityArray m_timeSpeedArr;
    TimeEntityArray m_timeItemArr;
    TimeEntityArray m_timeEnergyArr;
};
