#pragma once
// The recipe, book, detail and status panels as the running game scene builds them, with the
// game's own atlases and fonts (DialogFixture), and helpers to set the catalogues up.

#include <gtest/gtest.h>

#include <string>

#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "DialogTestSupport.h"
#include "Scenes/HNYGameScene.h"
#include "core/LabelBMFont.h"

class PanelFixture : public DialogFixture {
protected:
    /// The running game scene's panel of type T at `tag`; fails the test when there is none.
    template <typename T>
    T* panel(int tag) {
        HNYGameScene* scene = HNYGameScene::sharedInstance();
        T* layer = scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
        EXPECT_NE(layer, nullptr) << "no panel at tag " << tag;
        return layer;
    }
    static void setAllSpecies(int state) {
        for (const auto& data : BeeDataManager::sharedInstance()->getList())
            static_cast<BeeDataEntity*>(data.get())->setState(state);
    }
    static BeeDataEntity* species(unsigned int id) {
        return BeeDataManager::sharedInstance()->getDataAtId(id);
    }
    static TreasureDataEntity* item(unsigned int id) {
        return TreasureDataManager::sharedInstance()->getDataAtId(id);
    }
    static void setHoney(int amount) {
        HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
        honey->useMoney(honey->getUsableMoney());
        honey->addMoney(amount);
    }
    static HNYCommonInfoEntity* common() { return HNYGameManager::sharedInstance()->getCommonEt(); }

    /// Every picture, font and glyph the panels asked for was there.
    void expectNothingMissing() const {
        for (const std::string& line : m_log) {
            EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        }
    }

    static std::string text(pollen::Node* parent, int tag) {
        auto* label = dynamic_cast<pollen::LabelBMFont*>(parent->getChildByTag(tag));
        return label ? label->getString() : std::string("<no label>");
    }
    static bool shown(pollen::Node* parent, int tag) {
        pollen::Node* node = parent->getChildByTag(tag);
        return node && node->isVisible();
    }
    static std::string frameOf(pollen::Node* parent, int tag) {
        pollen::Node* node = parent->getChildByTag(tag);
        return node ? node->getShownFrameName() : std::string("<no node>");
    }
};
