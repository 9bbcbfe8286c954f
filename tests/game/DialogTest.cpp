// The modal dialog, the daily login gift with its ten-day cycle, and the gift dialog's
// stamps and closing.

#include <string>

#include "Common/SoundIds.h"
#include "DialogTestSupport.h"
#include "Parts/DialogSprite.h"
#include "Parts/GiftDialogSprite.h"
#include "Scenes/HNYTopDialogLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "core/MenuItem.h"
#include "core/UserDefault.h"

namespace {

class DialogTest : public DialogFixture {
protected:
    // Both helpers go through the shared game manager, so the tests see and change the same
    // records that the gift layer works on.
    HNYCommonInfoEntity* common() const { return HNYGameManager::sharedInstance()->getCommonEt(); }
    HNYMoneyInfoEntity* diamond() const { return HNYGameManager::sharedInstance()->getDiamondEt(); }

    /// The gift layer on a running stage (its creation looks at the gift once).
    HNYTopDialogLayer* addGiftLayer() {
        pollen::Scene* stage = startStage();
        HNYTopDialogLayer* layer = HNYTopDialogLayer::create();
        stage->addChild(layer, 32, 32);
        return layer;
    }
};

// --- The modal dialog ---------------------------------------------------------------------

TEST_F(DialogTest, FadeInPopsThePictureAndFadeOutHidesTheDialog) {
    pollen::Scene* stage = startStage();
    DialogSprite* dialog = DialogSprite::create();
    stage->addChild(dialog);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_NE(dialog->getBlackMenuItem(), nullptr);
    ASSERT_NE(dialog->getDialogSprite(), nullptr);
    // The veil's darkness sits on the picture inside the menu item. The fade runs on the item
    // itself, from 0 to 255, so fading in fully does not turn the veil solid black.
    EXPECT_EQ(dialog->getBlackMenuItem()->getNormalImage()->getOpacity(), DialogSprite::VEIL_ALPHA);

    // Set beforehand to show that show() clears it. A dialog that stayed marked as closing would
    // ignore the taps meant to close it the next time it opens.
    dialog->setIsClosing(true);
    dialog->show();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->getIsClosing());
    EXPECT_FLOAT_EQ(dialog->getDialogSprite()->getScale(), 0.8f);
    EXPECT_EQ(dialog->getBlackMenuItem()->getOpacity(), 0);
    run(0.2);
    EXPECT_FLOAT_EQ(dialog->getDialogSprite()->getScale(), 1.f);
    EXPECT_EQ(dialog->getDialogSprite()->getOpacity(), 255);
    EXPECT_EQ(dialog->getBlackMenuItem()->getOpacity(), 255);

    dialog->fadeOut();
    // The picture disappears at once, while the dialog node must stay visible until the veil has
    // faded. Hiding the node straight away would cut the fade off.
    EXPECT_FALSE(dialog->getDialogSprite()->isVisible());
    EXPECT_TRUE(dialog->isVisible());  // the veil is still fading
    run(0.15);
    EXPECT_FALSE(dialog->isVisible());
}

// --- The daily gift -----------------------------------------------------------------------

TEST_F(DialogTest, GiftIsGrantedOnANewDayAndNotAgainTheSameDay) {
    const int diamondsBefore = diamond()->getMoney();
    HNYTopDialogLayer* layer = addGiftLayer();
    GiftDialogSprite* gift = layer->getGiftDialog();
    ASSERT_NE(gift, nullptr);

    EXPECT_EQ(common()->getLoginCnt(), 1);
    EXPECT_EQ(common()->getDiamondPiece(), 1);
    // One piece is below the three needed for a diamond, so the diamond balance must not move.
    EXPECT_EQ(diamond()->getMoney(), diamondsBefore);
    EXPECT_EQ(countLog("ログイン回数：1"), 1);
    EXPECT_TRUE(gift->isVisible());
    EXPECT_EQ(gift->getGiftText()->getString(), "ダイヤのかけら ×1");
    // Saved at once: the store holds the new count and the login time.
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey(common()->getPrefix() + DEFAULTS_KEY_LOGIN_CNT, 0), 1);
    EXPECT_EQ(store->getIntegerForKey(common()->getPrefix() + DEFAULTS_KEY_DIAMOND_PIECE, 0), 1);

    // Close the dialog first, so that a visible dialog later can only come from a new grant.
    gift->onPopupTapped(nullptr);
    run(0.2);
    ASSERT_FALSE(gift->isVisible());

    // Later the same day (coming back from the background): nothing.
    m_clock.setSeconds(localEpoch(2014, 6, 15, 23, 59, 0));
    // The date is still the one saved with the first gift, so neither the count nor the pieces
    // change and the dialog stays closed.
    layer->checkPresent();
    EXPECT_EQ(common()->getLoginCnt(), 1);
    EXPECT_EQ(common()->getDiamondPiece(), 1);
    EXPECT_FALSE(gift->isVisible());

    // Just after midnight: the second day of the cycle.
    m_clock.setSeconds(localEpoch(2014, 6, 16, 0, 0, 1));
    layer->checkPresent();
    // Two seconds after the last check the date has changed, so the gift is granted though far
    // less than 24 hours have passed since the first.
    EXPECT_EQ(common()->getLoginCnt(), 2);
    EXPECT_EQ(countLog("ログイン回数：2"), 1);
    EXPECT_TRUE(gift->isVisible());
    EXPECT_EQ(gift->getGiftText()->getString(), "ダイヤのかけら ×2");
}

TEST_F(DialogTest, CycleGivesEachDaysGiftAndTurnsThreePiecesIntoADiamond) {
    struct Case {
        // The grant adds one to this count, and the day follows from the result in a cycle of ten:
        // 14 becomes 15 and gives day 5, 19 becomes 20 and gives day 10, 20 becomes 21 and starts
        // again at day 1.
        int countBefore;
        int piecesBefore;
        int day;
        int diamondsAdded;
        int piecesAfter;
        const char* frame;
        // The picture and text show the day's gift, not what it turned into. In the row with count
        // 1 and one piece, the two new pieces complete a diamond, yet the dialog still shows two
        // pieces.
        const char* text;
    };
    // Pieces left over from a change are kept: with 2 in hand and 2 added, one diamond is made and
    // 1 piece remains. On a diamond day the pieces are not touched, as in the row that starts and
    // ends with 2.
    const Case cases[] = {
        {0, 0, 1, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {1, 0, 2, 0, 2, "game_daily_diamond_piece_02.png", "ダイヤのかけら ×2"},
        {1, 1, 2, 1, 0, "game_daily_diamond_piece_02.png", "ダイヤのかけら ×2"},
        {2, 2, 3, 1, 0, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {3, 0, 4, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {4, 0, 5, 1, 0, "game_daily_diamond_01.png", "ダイヤ ×1"},
        {4, 2, 5, 1, 2, "game_daily_diamond_01.png", "ダイヤ ×1"},
        {5, 1, 6, 0, 2, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {6, 2, 7, 1, 1, "game_daily_diamond_piece_02.png", "ダイヤのかけら ×2"},
        {7, 0, 8, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {8, 0, 9, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {9, 0, 10, 2, 0, "game_daily_diamond_02.png", "ダイヤ ×2"},
        {10, 0, 1, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
        {14, 0, 5, 1, 0, "game_daily_diamond_01.png", "ダイヤ ×1"},
        {19, 0, 10, 2, 0, "game_daily_diamond_02.png", "ダイヤ ×2"},
        {20, 0, 1, 0, 1, "game_daily_diamond_piece_01.png", "ダイヤのかけら ×1"},
    };
    HNYTopDialogLayer* layer = addGiftLayer();  // grants the first day; each case redoes it
    GiftDialogSprite* gift = layer->getGiftDialog();
    int64_t today = kStartTime;
    for (const Case& c : cases) {
        SCOPED_TRACE("login count " + std::to_string(c.countBefore + 1) + ", pieces " +
                     std::to_string(c.piecesBefore));
        // The clock moves on before each case, the first included, because creating the layer has
        // already used up the starting day. Without a new date checkPresent would grant nothing.
        today += 24 * 60 * 60;
        m_clock.setSeconds(today);
        common()->setLoginCnt(c.countBefore);
        common()->setDiamondPiece(c.piecesBefore);
        // The diamond balance is not reset between cases, so only the difference is compared.
        const int diamondsBefore = diamond()->getMoney();

        layer->checkPresent();
        EXPECT_EQ(common()->getLoginCnt(), c.countBefore + 1);
        EXPECT_EQ(diamond()->getMoney() - diamondsBefore, c.diamondsAdded);
        EXPECT_EQ(common()->getDiamondPiece(), c.piecesAfter);
        EXPECT_EQ(gift->getGiftPicture()->getShownFrameName(), c.frame);
        EXPECT_EQ(gift->getGiftText()->getString(), c.text);
        // Stamps after the current day must be hidden as well as earlier ones shown. The step from
        // day 10 back to day 1 checks that the nine old stamps disappear.
        for (int i = 0; i < GiftDialogSprite::STAMP_COUNT; ++i) {
            EXPECT_EQ(gift->getStamp(i)->isVisible(), i < c.day) << "stamp " << i;
        }
    }
}

TEST_F(DialogTest, StampsStandInTwoRowsOfFive) {
    GiftDialogSprite* gift = GiftDialogSprite::create();
    const pollen::Size size = gift->getDialogSprite()->getContentSize();
    const pollen::Vec2 c(size.width * 0.5f, size.height * 0.5f);
    const struct {
        // The four corner stamps fix the grid around the centre of the dialog picture: indexes 0
        // to 4 form the upper row and 5 to 9 the lower one, 55 points below.
        int index;
        pollen::Vec2 offset;
    } cases[] = {{0, {-106, -15}}, {4, {106, -15}}, {5, {-106, -70}}, {9, {106, -70}}};
    for (const auto& k : cases) {
        const pollen::Vec2 p = gift->getStamp(k.index)->getPosition();
        EXPECT_FLOAT_EQ(p.x, c.x + k.offset.x) << "stamp " << k.index;
        EXPECT_FLOAT_EQ(p.y, c.y + k.offset.y) << "stamp " << k.index;
    }
}

TEST_F(DialogTest, TodaysStampPopsInAfterTheCardWithTheDailySound) {
    pollen::Scene* stage = startStage();
    GiftDialogSprite* gift = GiftDialogSprite::create();
    stage->addChild(gift);
    // Day 7 belongs to stamp index 6. The six before it are shown finished at once, and only
    // today's is animated, starting invisible and at double size.
    gift->show(7, PRESENT_TYPE_DIAMOND_PIECE_2);

    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gift->getStamp(i)->getOpacity(), 255) << "stamp " << i;
        EXPECT_FLOAT_EQ(gift->getStamp(i)->getScale(), 1.f) << "stamp " << i;
    }
    pollen::Sprite* today = gift->getStamp(6);
    EXPECT_TRUE(today->isVisible());
    EXPECT_EQ(today->getOpacity(), 0);
    EXPECT_FLOAT_EQ(today->getScale(), 2.f);

    // Still inside the 0.3 s wait that lets the card appear first, so there is neither a stamp nor
    // a sound.
    run(0.25);
    EXPECT_EQ(today->getOpacity(), 0);
    EXPECT_EQ(countEffect(SOUND_EFFECT_DAILY), 0);
    // 0.65 s have now passed, just beyond the wait and the landing together, so the sound has
    // played exactly once.
    run(0.4);  // 0.3 s wait + 0.3 s landing
    EXPECT_EQ(today->getOpacity(), 255);
    EXPECT_EQ(countEffect(SOUND_EFFECT_DAILY), 1);
    run(0.2);
    EXPECT_FLOAT_EQ(today->getScale(), 1.f);
    EXPECT_EQ(countEffect(SOUND_EFFECT_DAILY), 1);
}

TEST_F(DialogTest, GiftDialogClosesOnceByVeilOrOkButton) {
    enum Way { VEIL, OK_BUTTON };
    for (Way way : {VEIL, OK_BUTTON}) {
        SCOPED_TRACE(way == VEIL ? "veil" : "OK button");
        // Forgets the sounds of the previous way, so that the close count starts at 0 for each of
        // them.
        m_audio.clearCalls();
        pollen::Scene* stage = startStage();
        GiftDialogSprite* gift = GiftDialogSprite::create();
        stage->addChild(gift);
        gift->show(1, PRESENT_TYPE_DIAMOND_PIECE_1);
        // Lets the opening animation finish, so the button is at its final place and size when its
        // centre is worked out.
        run(0.2);

        pollen::Node* okMenu =
            gift->getDialogSprite()->getChildByTag(GiftDialogSprite::TAG_OK_MENU);
        auto* ok = dynamic_cast<pollen::MenuItemSprite*>(
            okMenu->getChildByTag(GiftDialogSprite::TAG_OK_BUTTON));
        ASSERT_NE(ok, nullptr);
        // The point near the corner lies outside the dialog picture and so reaches the veil.
        const pollen::Vec2 point = way == VEIL ? pollen::Vec2(10, 10) : centreOf(ok);

        // Press and release are sent separately so that the pressed picture of the button can be
        // seen in between.
        touchDown(point);
        if (way == OK_BUTTON) {
            EXPECT_EQ(ok->getShownFrameName(), "game_btn_ok_d.png");
        }
        touchUp(point);
        EXPECT_TRUE(gift->getIsClosing());
        EXPECT_FALSE(gift->getDialogSprite()->isVisible());
        EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 1);

        // More taps while the veil fades out change nothing.
        tap(point);
        // Calling the handlers directly goes around the touch handling, so they must themselves
        // ignore calls while the dialog is closing. Otherwise the closing sound would play again.
        gift->onBlackTapped(nullptr);
        gift->onPopupTapped(nullptr);
        EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 1);
        run(0.15);
        EXPECT_FALSE(gift->isVisible());
    }
}

TEST_F(DialogTest, ADayOutsideTheCycleOrAnUnknownGiftIsLoggedNotShownWrong) {
    GiftDialogSprite* gift = GiftDialogSprite::create();
    // Neither value fits the cycle: days run from 1 to 10, and 9 is no known gift type. Each is
    // logged on its own.
    gift->show(0, static_cast<PresentType>(9));
    EXPECT_TRUE(hasLog("GiftDialogSprite: day 0"));
    EXPECT_TRUE(hasLog("GiftDialogSprite: unknown gift type 9"));
    // Day 0 is shown like day 1, with only the first stamp visible, so no stamp index before the
    // first is used.
    EXPECT_TRUE(gift->getStamp(0)->isVisible());
    EXPECT_FALSE(gift->getStamp(1)->isVisible());
    EXPECT_FALSE(gift->getGiftPicture()->isVisible());
    EXPECT_EQ(gift->getGiftText()->getString(), "");
    // The dialog opens in spite of the bad values, with the picture hidden and the text empty, so
    // no wrong gift is announced.
    EXPECT_TRUE(gift->isVisible());
}

}  // namespace
