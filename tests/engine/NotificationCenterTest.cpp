/*
 * Checks how the notification center registers, filters, delivers and removes observers, including
 * changes made while a post is still running. Listeners and lambdas append to one journal owned by
 * the fixture, so comparing that vector proves both who was called and in what order. Delivery is
 * synchronous: the journal is complete as soon as postNotification returns. The center is a
 * process-wide singleton, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/NotificationCenter.h"
#include "core/Ref.h"

using namespace pollen;

namespace {

// Records what it was told in a shared journal, so the order across observers shows.
class Listener : public Ref {
public:
    // The journal pointer is borrowed, so the vector must outlive the listener; here it belongs to
    // the fixture.
    Listener(std::vector<std::string>* journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}

    // The name is journaled before the action runs, so the entry is there even when the action
    // removes this listener or destroys others.
    void onNotice(Ref* object) {
        m_journal->push_back(m_name);
        m_lastObject = object;
        if (m_action) m_action();
    }
    void onOther(Ref* object) { m_journal->push_back(m_name + ":other"); }

    std::vector<std::string>* m_journal;
    std::string m_name;
    Ref* m_lastObject = nullptr;
    std::function<void()> m_action;
};

// Adds nothing to Ref; its instances serve as distinct addresses to post and to filter by.
class Payload : public Ref {};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Registrations left by an earlier test would point at listeners that no longer exist, so each
    // test starts from an empty center.
    void SetUp() override { center()->clear(); }
    void TearDown() override { center()->clear(); }

    NotificationCenter* center() { return NotificationCenter::getInstance(); }
    // A null filter accepts every post of the name, with or without an object.
    void observe(Listener& listener, const std::string& name, Ref* filter = nullptr) {
        center()->addObserver(&listener, POLLEN_CALLFUNCO_SELECTOR(Listener::onNotice), name,
                              filter);
    }

    std::vector<std::string> m_journal;
};

TEST_F(NotificationCenterTest, DeliversByNameInOrderWithTheObject) {
    Listener a(&m_journal, "a"), b(&m_journal, "b"), c(&m_journal, "c");
    Payload payload;
    observe(a, "notificationUpdateMoney");
    observe(b, "notificationEnterForeground");
    observe(c, "notificationUpdateMoney");
    center()->postNotification("notificationUpdateMoney", &payload);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(a.m_lastObject, &payload);
    // b listens to another name, so its pointer keeps the initial null.
    EXPECT_EQ(b.m_lastObject, nullptr);
}

// The first two posts, one with another object and one with none, reach only the open listener.
// The third matches the filter and reaches both in registration order, which gives open, open,
// filtered, open.
TEST_F(NotificationCenterTest, AnObjectFilterOnlyLetsThatObjectThrough) {
    Listener filtered(&m_journal, "filtered"), open(&m_journal, "open");
    Payload mine, other;
    observe(filtered, "n", &mine);
    observe(open, "n");
    center()->postNotification("n", &other);
    center()->postNotification("n");
    center()->postNotification("n", &mine);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"open", "open", "filtered", "open"}));
}

// Registering the same target, selector, name and filter again adds nothing, while a second
// selector on the same target is a separate entry. One post therefore calls onNotice once and
// onOther once.
TEST_F(NotificationCenterTest, ObserversAreNotRetainedAndDuplicatesAreKeptOnce) {
    Listener a(&m_journal, "a");
    observe(a, "n");
    observe(a, "n");
    center()->addObserver(&a, POLLEN_CALLFUNCO_SELECTOR(Listener::onOther), "n", nullptr);
    // Still 1 after the registrations: the center holds no reference, so a listener must be
    // unregistered before it dies if more posts can follow.
    EXPECT_EQ(a.getReferenceCount(), 1u);
    center()->postNotification("n");
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a", "a:other"}));
}

TEST_F(NotificationCenterTest, RemovalByTargetNameIdOrAllOfATarget) {
    Listener a(&m_journal, "a"), b(&m_journal, "b");
    observe(a, "n");
    observe(a, "m");
    observe(b, "n");
    // This callback has no target, so the returned id is the handle for removing it.
    int id = center()->addObserver("n", [this](Ref*) { m_journal.push_back("lambda"); });
    // Passing &a as the last argument ties the lambda to that target, so removeAllObservers(&a)
    // below drops it along with a's two selector entries.
    center()->addObserver(
        "m", [this](Ref*) { m_journal.push_back("owned"); }, &a);

    center()->removeObserver(&b, "n");
    center()->removeObserver(id);
    center()->postNotification("n");
    // b went by target and name and the lambda by id, which leaves a alone on "n".
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a"}));

    center()->removeAllObservers(&a);
    center()->postNotification("n");
    center()->postNotification("m");
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a"}));
    EXPECT_EQ(center()->observerCount("n") + center()->observerCount("m"), 0u);
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    // Heap allocation lets a's action destroy b in the middle of a post.
    auto a = std::make_unique<Listener>(&m_journal, "a");
    auto b = std::make_unique<Listener>(&m_journal, "b");
    auto c = std::make_unique<Listener>(&m_journal, "c");
    observe(*a, "n");
    observe(*b, "n");
    observe(*c, "n");
    // a tears b down entirely (as a node leaving the scene would) and removes itself.
    a->m_action = [&] {
        // Must come before b.reset(): the center keeps only a plain pointer, and b is next in line
        // in the running post.
        center()->removeAllObservers(b.get());
        b.reset();
        center()->removeObserver(a.get(), "n");
    };
    center()->postNotification("n");
    // Removing a and b mid-post must not make the walk skip c. The second post then finds c alone
    // and adds one more entry.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a", "c"}));
    center()->postNotification("n");
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationCenterTest, AnObserverAddedDuringAPostWaitsForTheNextPost) {
    Listener a(&m_journal, "a");
    std::vector<std::unique_ptr<Listener>> added;
    observe(a, "n");
    // Adding many forces the list to grow while it is being walked.
    a.m_action = [&] {
        for (int i = 0; i < 16; ++i) {
            // Each listener has its own heap allocation, so the addresses held by the center stay
            // valid when this vector reallocates.
            added.push_back(std::make_unique<Listener>(&m_journal, "new"));
            observe(*added.back(), "n");
        }
        // Cleared so that the second post adds no further listeners.
        a.m_action = nullptr;
    };
    center()->postNotification("n");
    EXPECT_EQ(m_journal, (std::vector<std::string>{"a"}));
    m_journal.clear();
    center()->postNotification("n");
    // One entry from a plus sixteen from the listeners added during the first post.
    EXPECT_EQ(m_journal.size(), 17u);
    // Drops the registrations while the listeners are still alive; they are destroyed when this
    // body ends, ahead of TearDown.
    center()->clear();
}

TEST_F(NotificationCenterTest, NestedPostsAndSelfRemovalOfACallback) {
    auto captured = std::make_shared<int>(0);
    int id = 0;
    // id is captured by reference because the lambda is built before addObserver returns the value
    // it needs. The shared pointer is captured by copy, so its use count shows whether the closure
    // still exists.
    id = center()->addObserver("outer", [this, captured, &id](Ref*) {
        ++*captured;
        center()->postNotification("inner");
        center()->removeObserver(id);
        // Runs after the callback has removed itself and still reads the captured this, so the
        // closure has to survive until the call returns.
        m_journal.push_back("outer done");
    });
    center()->addObserver("inner", [this](Ref*) { m_journal.push_back("inner"); });
    center()->postNotification("outer");
    center()->postNotification("outer");
    // The nested post finishes inside the outer callback, so "inner" comes first. The second outer
    // post finds no observer, so the pair appears once.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"inner", "outer done"}));
    EXPECT_EQ(captured.use_count(), 1) << "a removed callback lets go of what it captured";
}

}  // namespace
