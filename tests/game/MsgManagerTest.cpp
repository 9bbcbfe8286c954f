/*
 * Tests the queue of messages waiting to be announced. Types and new-species ids are kept in two
 * separate first-in, first-out queues, and the reader takes an id whenever it meets a new-species
 * type. A handler can be registered to be told of each added type.
 */
#include "Data/MsgManager.h"
#include "GameTestFixture.h"

namespace {

using MsgManagerTest = GameTestFixture;

// An empty queue answers with a value, MSG_TYPE_NONE or 0, so callers can read until they meet it.
TEST_F(MsgManagerTest, EmptyQueuesGiveNothing) {
    MsgManager* queue = MsgManager::sharedInstance();
    EXPECT_EQ(queue->getNextType(), MSG_TYPE_NONE);
    EXPECT_EQ(queue->getNextNewBeeId(), 0);
}

TEST_F(MsgManagerTest, TypesComeOutInArrivalOrder) {
    MsgManager* queue = MsgManager::sharedInstance();
    queue->addType(MSG_TYPE_NEW_RECIPE);
    queue->addType(MSG_TYPE_LEVEL_UP);
    queue->addType(MSG_TYPE_COMPLETE);
    EXPECT_EQ(queue->getNextType(), MSG_TYPE_NEW_RECIPE);
    EXPECT_EQ(queue->getNextType(), MSG_TYPE_LEVEL_UP);
    EXPECT_EQ(queue->getNextType(), MSG_TYPE_COMPLETE);
    EXPECT_EQ(queue->getNextType(), MSG_TYPE_NONE);
}

// The ids 5 and 9 are separated by a level-up that has none. They stay matched because one id is
// taken per new-species type and for no other.
TEST_F(MsgManagerTest, NewBeeIdsStayInStepWithTheirType) {
    MsgManager* queue = MsgManager::sharedInstance();
    queue->addNewBeeId(5);
    queue->addType(MSG_TYPE_NEW_BEE);
    queue->addType(MSG_TYPE_LEVEL_UP);
    queue->addNewBeeId(9);
    queue->addType(MSG_TYPE_NEW_BEE);

    std::vector<int> shownIds;
    for (int type = queue->getNextType(); type != MSG_TYPE_NONE; type = queue->getNextType()) {
        if (type == MSG_TYPE_NEW_BEE) shownIds.push_back(queue->getNextNewBeeId());
    }
    EXPECT_EQ(shownIds, (std::vector<int>{5, 9}));
    EXPECT_EQ(queue->getNextNewBeeId(), 0);
}

TEST_F(MsgManagerTest, ListeningLayerIsAskedOncePerType) {
    MsgManager* queue = MsgManager::sharedInstance();
    queue->addType(MSG_TYPE_NEW_ITEM);  // nobody listening: only queued

    int asked = 0;
    queue->setShowMsgHandler([&] {
        ++asked;
        // The type is already queued when the layer is asked.
        EXPECT_GT(queue->getTypeCount(), 0u);
    });
    queue->addType(MSG_TYPE_LEVEL_UP);
    queue->addType(MSG_TYPE_NEW_RECIPE);
    EXPECT_EQ(asked, 2);
    // The handler takes nothing out, so the early type and the two later ones are all still
    // queued.
    EXPECT_EQ(queue->getTypeCount(), 3u);

    // The handler refers to local variables of this test, so it must be removed before they go out
    // of scope.
    queue->setShowMsgHandler(nullptr);
    queue->addType(MSG_TYPE_LEVEL_UP);
    EXPECT_EQ(asked, 2);
}

// Emptying the autorelease pool must neither free the shared queue nor lose what it holds.
TEST_F(MsgManagerTest, OneQueueForTheProcess) {
    MsgManager* queue = MsgManager::sharedInstance();
    queue->addType(MSG_TYPE_LEVEL_UP);
    pollen::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(MsgManager::sharedInstance(), queue);
    EXPECT_EQ(MsgManager::sharedInstance()->getNextType(), MSG_TYPE_LEVEL_UP);
}

}  // namespace
