// The book's detail views: the values shown for discovered and undiscovered species and
// items, the rounding of the status values, the item rows, paging by id to both ends, the
// new marks cleared and stored, and the buttons' sounds.

#include "Data/BeeTreasure.h"
#include "Data/BeeTreasureData.h"
#include "PanelTestSupport.h"
#include "Scenes/BookDetailFrame.h"
#include "Scenes/HNYGameBookDetailBeeLayer.h"
#include "Scenes/HNYGameBookDetailItemLayer.h"
#include "core/MenuItem.h"
#include "core/UserDefault.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B BLACK{0, 0, 0};
using Bee = HNYGameBookDetailBeeLayer;
using Item = HNYGameBookDetailItemLayer;

// Both views come from one running scene and read the shared catalogue records, so a case sets up
// a record through species() or item() and then calls updateData to have a view show it.
class BookDetailTest : public PanelFixture {
protected:
    // The scene has to be started before the lookups, because the two views are found in it by
    // their tags.
    void SetUp() override {
        PanelFixture::SetUp();
        startGameScene();
        m_bee = panel<Bee>(HNYGameScene::TAG_BOOK_DETAIL_BEE_LAYER);
        m_item = panel<Item>(HNYGameScene::TAG_BOOK_DETAIL_ITEM_LAYER);
    }
    // The buttons sit in a menu node inside the view, so the lookup takes two steps. Neither
    // result is checked for null: the tag must exist in the view that is passed.
    static pollen::MenuItem* button(pollen::Node* view, int tag) {
        return static_cast<pollen::MenuItem*>(
            view->getChildByTag(BOOK_DETAIL_TAG_MENU)->getChildByTag(tag));
    }
    // Changes the record that species() hands out and returns that same record, so the state stays
    // collected for the rest of the case.
    static BeeDataEntity* discovered(unsigned int id) {
        BeeDataEntity* bee = species(id);
        bee->setState(BEE_DATA_STATE_COLLECTED);
        return bee;
    }

    // Borrowed from the scene and refilled by SetUp for each case; the fixture doesn't release
    // them.
    Bee* m_bee = nullptr;
    Item* m_item = nullptr;
};

// Honey is scaled from 100 and luck from 64 to 255, and fractions go up. Honey 50 gives 127.5,
// shown as 128, and honey 1 gives 2.55, shown as 3. Luck 1 gives 3.98, shown as 4, and luck 63
// gives 251.02, shown as 252.
TEST_F(BookDetailTest, HoneyAndLuckAreShownOnA255ScaleRoundedUp) {
    // Honey 20 and 40 land exactly on 51 and 102, which catches a rounding that adds one to whole
    // results as well.
    const struct {
        int honey;
        const char* honeyText;
        int luck;
        const char* luckText;
    } cases[] = {
        {100, "255", 64, "255"}, {50, "128", 1, "4"}, {20, "51", 32, "128"},
        {1, "3", 10, "40"},      {0, "0", 0, "0"},    {40, "102", 63, "252"},
    };
    BeeDataEntity* bee = discovered(2);
    // Item and speed are shown as they are, without scaling, so 7 and 9 must come through each row
    // unchanged.
    bee->setStatusItem(7);
    bee->setStatusSpeed(9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.honey);
        bee->setStatusHoney(c.honey);
        bee->setStatusRuckey(c.luck);
        m_bee->updateData(bee);
        EXPECT_EQ(text(m_bee, Bee::TAG_HONEY), c.honeyText);
        EXPECT_EQ(text(m_bee, Bee::TAG_LUCK), c.luckText);
        EXPECT_EQ(text(m_bee, Bee::TAG_ITEM), "7");
        EXPECT_EQ(text(m_bee, Bee::TAG_SPEED), "9");
    }
}

// Knowledge grows in two steps. A released species reveals only its recipe, and a collected one
// also reveals name, honey, stars, comment and rarity frame. The number and the count are shown in
// all three states.
TEST_F(BookDetailTest, ASpeciesShowsWhatIsKnownOfIt) {
    struct Case {
        int state;
        std::string name, honey, recipeHoney, stars, comment;
        bool recipeItem, rarityFrame;
        pollen::Color3B tint;
    };
    BeeDataEntity* bee = species(6);
    // Fixed values make the expected strings independent of the catalogue: item 3 twice gives icon
    // "game_item_03.png" and count "2", and rarity 3 gives both the star image 03 and the frame
    // image 03.
    bee->getRecipe()->setHoney(480);
    bee->getRecipe()->setTreasure(BeeTreasure::create(3, 2));
    bee->setRare(3);
    bee->setStatusHoney(100);
    bee->setCount(12);
    const Case cases[] = {
        {BEE_DATA_STATE_LOCKED, "？？？", "？？？", "？？？", "game_star_00.png", "？？？", false,
         false, BLACK},
        {BEE_DATA_STATE_RELEASED, "？？？", "？？？", "480", "game_star_00.png", "？？？", true,
         false, BLACK},
        {BEE_DATA_STATE_COLLECTED, bee->getName(), "255", "480", "game_star_03.png",
         bee->getComment(), true, true, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        bee->setState(c.state);
        m_bee->updateData(bee);
        // Ids are padded to two digits, so 6 reads "06".
        EXPECT_EQ(text(m_bee, BOOK_DETAIL_TAG_NUMBER), "06");
        EXPECT_EQ(text(m_bee, Bee::TAG_NAME), c.name);
        EXPECT_EQ(text(m_bee, Bee::TAG_HONEY), c.honey);
        EXPECT_EQ(text(m_bee, Bee::TAG_COUNT), "12");
        EXPECT_EQ(text(m_bee, Bee::TAG_RECIPE_HONEY), c.recipeHoney);
        EXPECT_EQ(frameOf(m_bee, Bee::TAG_STARS), c.stars);
        EXPECT_EQ(text(m_bee, Bee::TAG_COMMENT), c.comment);
        EXPECT_EQ(shown(m_bee, Bee::TAG_RECIPE_ITEM_ICON), c.recipeItem);
        EXPECT_EQ(shown(m_bee, Bee::TAG_RECIPE_ITEM_COUNT), c.recipeItem);
        EXPECT_EQ(text(m_bee, Bee::TAG_RECIPE_ITEM_NAME), c.recipeItem ? item(3)->getName() : "");
        // The icon's frame and the count are compared only when they are shown, since what a
        // hidden node last held doesn't matter.
        if (c.recipeItem) {
            EXPECT_EQ(frameOf(m_bee, Bee::TAG_RECIPE_ITEM_ICON), "game_item_03.png");
            EXPECT_EQ(text(m_bee, Bee::TAG_RECIPE_ITEM_COUNT), "2");
        }
        EXPECT_EQ(shown(m_bee, Bee::TAG_RARITY_FRAME), c.rarityFrame);
        if (c.rarityFrame) {
            EXPECT_EQ(frameOf(m_bee, Bee::TAG_RARITY_FRAME), "game_book_detail_frame_03.png");
        }
        // The species' own picture is set even while it is unknown. The black tint multiplies its
        // colours to zero and leaves a silhouette, so the tint alone keeps the picture from being
        // given away.
        EXPECT_EQ(frameOf(m_bee, Bee::TAG_PICTURE), "game_buzzkin_06.png");
        EXPECT_EQ(m_bee->getChildByTag(Bee::TAG_PICTURE)->getColor(), c.tint);
    }
    expectNothingMissing();
}

TEST_F(BookDetailTest, ItemRowsNameTheItemsBroughtAndHideTheRest) {
    BeeDataEntity* bee = discovered(4);
    // Three entries for four rows: item 5 was brought twice, item 6 keeps its count of 0, and id
    // 99 has a count of 1 but no catalogue entry. The fourth row has no entry behind it and shows
    // only dashes.
    BeeDataEntity::TreasureList list = {BeeTreasureData::create(5, 50),
                                        BeeTreasureData::create(6, 30),
                                        BeeTreasureData::create(99, 20)};
    list[0]->setCount(2);
    list[2]->setCount(1);
    bee->setTreasureList(list);
    m_bee->updateData(bee);

    const struct {
        bool icon;
        std::string frame, name;
    } rows[] = {{true, "game_item_05.png", item(5)->getName()},
                {true, "game_item_00.png", "？？？"},  // never brought yet
                {true, "game_item_00.png", "？？？"},  // not in the item catalogue
                {false, "", "---"}};
    // The row tags are consecutive, so the base tag plus i reaches row i. The loop runs to
    // ITEM_ROWS and indexes the table above, which therefore needs at least that many rows.
    for (int i = 0; i < Bee::ITEM_ROWS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown(m_bee, Bee::TAG_ITEM_ICON + i), rows[i].icon);
        if (rows[i].icon) {
            EXPECT_EQ(frameOf(m_bee, Bee::TAG_ITEM_ICON + i), rows[i].frame);
        }
        EXPECT_EQ(text(m_bee, Bee::TAG_ITEM_NAME + i), rows[i].name);
    }
}

TEST_F(BookDetailTest, PagingStepsByIdToTheLastEntryAndStopsThere) {
    // The last ids are those of the two catalogues, 36 species and 30 items. Adding an entry to
    // either means changing its number here.
    const struct {
        pollen::Node* view;
        unsigned int last;
    } views[] = {{m_bee, 36}, {m_item, 30}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.last);
        // The table holds plain node pointers, which don't offer updateData or onItemClick, so
        // each step compares the pointer and goes through the typed member instead.
        if (v.view == m_bee)
            m_bee->updateData(species(1));
        else
            m_item->updateData(item(1));
        EXPECT_FALSE(button(v.view, BOOK_DETAIL_TAG_PREVIOUS)->isEnabled());
        EXPECT_TRUE(button(v.view, BOOK_DETAIL_TAG_NEXT)->isEnabled());

        // The effect counter runs on from one view to the next, so the second view needs its own
        // starting value.
        const int sounds = countEffect(5);
        auto shownId = [&] {
            return v.view == m_bee ? m_bee->getBeeEt()->getId() : m_item->gettreEt()->getId();
        };
        for (unsigned int id = 2; id <= v.last; ++id) {
            pollen::MenuItem* next = button(v.view, BOOK_DETAIL_TAG_NEXT);
            if (v.view == m_bee)
                m_bee->onItemClick(next);
            else
                m_item->onItemClick(next);
            // ASSERT ends the case at the first wrong step; otherwise one skipped id would be
            // reported again for each id after it.
            ASSERT_EQ(shownId(), id);
        }
        // Going from 1 to the last id takes one click fewer than there are entries: 35 for species
        // and 29 for items, each with one sound.
        EXPECT_EQ(countEffect(5), sounds + static_cast<int>(v.last) - 1);
        EXPECT_EQ(text(v.view, BOOK_DETAIL_TAG_NUMBER), std::to_string(v.last));
        EXPECT_FALSE(button(v.view, BOOK_DETAIL_TAG_NEXT)->isEnabled());
        EXPECT_TRUE(button(v.view, BOOK_DETAIL_TAG_PREVIOUS)->isEnabled());

        // Past the end nothing happens; previous goes back one.
        pollen::MenuItem* next = button(v.view, BOOK_DETAIL_TAG_NEXT);
        pollen::MenuItem* previous = button(v.view, BOOK_DETAIL_TAG_PREVIOUS);
        // The handler is called directly with the disabled button, so this proves that the view
        // itself stops at the end and doesn't rely on the menu to hold back the click.
        if (v.view == m_bee)
            m_bee->onItemClick(next);
        else
            m_item->onItemClick(next);
        EXPECT_EQ(shownId(), v.last);
        if (v.view == m_bee)
            m_bee->onItemClick(previous);
        else
            m_item->onItemClick(previous);
        EXPECT_EQ(shownId(), v.last - 1);
    }
}

TEST_F(BookDetailTest, OpeningANewEntryShowsItsMarkOnceAndStoresItAsSeen) {
    BeeDataEntity* bee = discovered(8);
    bee->setIsBeeNew(true);
    m_bee->updateData(bee);
    // The mark is drawn from the flag before updateData clears it, so it is visible while the
    // record already says seen. The second updateData reads the cleared flag and hides the mark.
    EXPECT_TRUE(shown(m_bee, Bee::TAG_NEW));
    EXPECT_FALSE(bee->getIsBeeNew());
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    // The default is true, so a key that was never written would fail here. Only a stored false
    // passes.
    EXPECT_FALSE(store->getBoolForKey(bee->getKeyStem() + "isBeeNew", true));
    m_bee->updateData(bee);
    EXPECT_FALSE(shown(m_bee, Bee::TAG_NEW));

    TreasureDataEntity* treasure = item(4);
    treasure->setState(TREASURE_DATA_STATE_FOUND);
    treasure->setIsNew(true);
    m_item->updateData(treasure);
    EXPECT_TRUE(shown(m_item, Item::TAG_NEW));
    EXPECT_FALSE(treasure->getIsNew());
    EXPECT_FALSE(store->getBoolForKey(treasure->getKeyStem() + "isNew", true));
    m_item->updateData(treasure);
    EXPECT_FALSE(shown(m_item, Item::TAG_NEW));
}

TEST_F(BookDetailTest, AnItemShowsItsCountsOnceFound) {
    TreasureDataEntity* treasure = item(9);
    // Five added and two used leave a count of 3, while the total stays at 5 because using items
    // doesn't lower it.
    treasure->addCount(5);
    treasure->useCount(2);
    const struct {
        int state;
        std::string name, count, exp, comment;
        pollen::Color3B tint;
    } cases[] = {
        {TREASURE_DATA_STATE_NONE, "？？？", "---", "？？？", "？？？", BLACK},
        {TREASURE_DATA_STATE_FOUND, treasure->getName(), "3", std::to_string(treasure->getExp()),
         treasure->getComment(), WHITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        treasure->setState(c.state);
        m_item->updateData(treasure);
        EXPECT_EQ(text(m_item, BOOK_DETAIL_TAG_NUMBER), "09");
        EXPECT_EQ(text(m_item, Item::TAG_NAME), c.name);
        EXPECT_EQ(text(m_item, Item::TAG_COUNT), c.count);
        // The total is shown before the item is found too, unlike the current count, which reads
        // as dashes until then.
        EXPECT_EQ(text(m_item, Item::TAG_TOTAL_COUNT), "5");
        EXPECT_EQ(text(m_item, Item::TAG_EXP), c.exp);
        EXPECT_EQ(text(m_item, Item::TAG_COMMENT), c.comment);
        EXPECT_EQ(frameOf(m_item, Item::TAG_PICTURE), "game_book_detail_item_09.png");
        EXPECT_EQ(m_item->getChildByTag(Item::TAG_PICTURE)->getColor(), c.tint);
    }
    expectNothingMissing();
}

TEST_F(BookDetailTest, TheVeilDoesNothingAndTheCloseButtonPlaysItsSound) {
    m_bee->updateData(species(3));
    m_bee->show();
    // The item view is hidden so that the species view is the one that receives the taps below.
    m_item->hide();
    frame();
    // A tap on the veil, outside the card, changes nothing.
    tap(pollen::Vec2(5.f, 5.f));
    EXPECT_EQ(m_bee->getBeeEt(), species(3));
    EXPECT_EQ(countEffect(6), 0);
    EXPECT_EQ(countEffect(5), 0);

    // This goes through the touch path at the button's position, whereas the close buttons below
    // are reached by calling the handler.
    tap(centreOf(button(m_bee, BOOK_DETAIL_TAG_NEXT)));
    EXPECT_EQ(m_bee->getBeeEt(), species(4));
    EXPECT_EQ(countEffect(5), 1);
    m_bee->onItemClick(button(m_bee, BOOK_DETAIL_TAG_CLOSE));
    EXPECT_EQ(countEffect(6), 1);
    // The item view is still hidden here, yet its handler plays the sound, which brings the count
    // to 2.
    m_item->onItemClick(button(m_item, BOOK_DETAIL_TAG_CLOSE));
    EXPECT_EQ(countEffect(6), 2);
}

}  // namespace
