#pragma once
/// The score record (prefix "normal_"): play count, best score, running total and best score
/// sent to a ranking. Only travels with the other records through load and save.

#include "Common/HNYInfoBaseEntity.h"

constexpr const char DEFAULTS_KEY_PLAY_COUNT[] = "playCount";
constexpr const char DEFAULTS_KEY_HIGH_SCORE[] = "highScore";
constexpr const char DEFAULTS_KEY_TOTAL_SCORE[] = "totalScore";
constexpr const char DEFAULTS_KEY_SUBMITED_SCORE[] = "submitedScore";

class HNYScoreInfoEntity : public HNYInfoBaseEntity {
public:
    static HNYScoreInfoEntity* create(const std::string& prefix);
    HNYScoreInfoEntity() = default;
    ~HNYScoreInfoEntity() override = default;
    bool init(const std::string& prefix);

    virtual int getPlayCount() const { return m_playCount; }
    virtual void setPlayCount(int value) { m_playCount = value; }
    virtual double getHighScore() const { return m_highScore; }
    virtual void setHighScore(double value) { m_highScore = value; }
    virtual double getTotalScore() const { return m_totalScore; }
    virtual void setTotalScore(double value) { m_totalScore = value; }
    virtual double getSubmitedScore() const { return m_submitedScore; }
    virtual void setSubmitedScore(double value) { m_submitedScore = value; }

    virtual void saveData(bool flush);
    virtual void loadData();

private:
    int m_playCount = 0;
    double m_highScore = 0.0;
    double m_totalScore = 0.0;
    double m_submitedScore = 0.0;
};
