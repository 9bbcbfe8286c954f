#pragma once
/// One row of the sound table: the number screens ask for and the file it plays.

#include <string>

#include "core/Ref.h"

class HNYSoundEntity : public pollen::Ref {
public:
    static HNYSoundEntity* create();
    static HNYSoundEntity* createWithFileName(const std::string& fileName);
    HNYSoundEntity() = default;

    virtual bool init() { return true; }
    virtual bool initWithFileName(const std::string& fileName);
    virtual int getId() const { return m_id; }
    virtual void setId(int id) { m_id = id; }
    virtual const std::string& getFileName() const { return m_fileName; }
    virtual void setFileName(const std::string& fileName) { m_fileName = fileName; }

private:
    int m_id = 0;
    std::string m_fileName;
};
