/*
 * Checks object lifetime by reference counting: the autorelease pool, the RefPtr smart pointer and
 * the Array container that keeps its elements alive. Counted objects bump an integer when
 * destroyed, so a test can tell exactly when the last reference went. Objects start with one
 * reference owned by the pool, and clearing the pool drops it; whatever else holds the object
 * decides whether it survives. The pool is a shared singleton, so the fixture clears it before and
 * after each test.
 */
#include "core/Ref.h"

#include <gtest/gtest.h>

#include <vector>

#include "DirectorTestSupport.h"
#include "core/Integer.h"
#include "core/RefArray.h"

namespace pollen {
namespace {

using testing_support::LogCapture;

/// Counts its own destruction; may autorelease another object as it goes.
class Counted : public Ref {
public:
    // The reference from new is handed to the pool, so the returned pointer is borrowed: it stays
    // valid until the next clear unless the caller retains it.
    static Counted* create(int* destroyed) {
        auto* object = new Counted();
        object->m_destroyed = destroyed;
        object->autorelease();
        return object;
    }
    ~Counted() override {
        if (m_destroyed) ++*m_destroyed;
        if (onDestroy) onDestroy();
    }
    // A plain function pointer takes only lambdas without captures, which is why the late object
    // below counts into a global.
    void (*onDestroy)() = nullptr;

private:
    // Borrowed; the integer must still exist when the object dies.
    int* m_destroyed = nullptr;
};

class RefFixture : public ::testing::Test {
protected:
    void SetUp() override { AutoreleasePool::getInstance()->clear(); }
    // Releases leftovers while the destroyed member they count into still exists.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
    int destroyed = 0;
};

// --- Reference counts and the pool -------------------------------------------------------

TEST_F(RefFixture, ThePoolDropsTheCreatorsReferenceOncePerClear) {
    // kept goes from 1 to 2 with retain, and the unnamed object stays at 1. The first clear brings
    // them to 1 and 0, so one is destroyed; the final release destroys the other.
    Counted* kept = Counted::create(&destroyed);
    Counted::create(&destroyed);
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(kept));
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    AutoreleasePool::getInstance()->clear();  // nothing is released twice
    EXPECT_EQ(destroyed, 1);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

int g_lateDestroyed = 0;

TEST_F(RefFixture, ObjectsAutoreleasedWhileClearingWaitForTheNextClear) {
    // The global outlives a test run, so it is reset here for repeated runs.
    g_lateDestroyed = 0;
    Counted* first = Counted::create(&destroyed);
    // Runs inside first's destructor, while the pool is in the middle of clear. The new object
    // must land in the pool without being released in that same pass, which leaves size at 1.
    first->onDestroy = [] { Counted::create(&g_lateDestroyed); };
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(g_lateDestroyed, 0);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 1u);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(g_lateDestroyed, 1);
}

TEST_F(RefFixture, RefPtrHoldsAndLetsGo) {
    RefPtr<Counted> a(Counted::create(&destroyed));
    // Drops the creation reference, leaving a as the sole owner.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(destroyed, 0);
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    a.reset();
    EXPECT_EQ(destroyed, 0);
    // b holds the last reference here, so releasing the old pointer before retaining the new one
    // would destroy the object.
    b = b.get();  // self-assignment keeps it
    EXPECT_EQ(destroyed, 0);
    // Moving hands the reference over and empties b, so setting c to null is what destroys the
    // object.
    RefPtr<Counted> c(std::move(b));
    EXPECT_FALSE(b);
    c = nullptr;
    EXPECT_EQ(destroyed, 1);
}

// --- Array -------------------------------------------------------------------------------

TEST_F(RefFixture, ArrayHoldsItsObjectsUntilRemoved) {
    RefPtr<Array> array(Array::create());
    Counted* a = Counted::create(&destroyed);
    Counted* b = Counted::create(&destroyed);
    array->addObject(a);
    array->addObject(b);
    // After this the array is held only by the RefPtr, and a and b only by the array, so
    // removeObject destroys a at once.
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(destroyed, 0);
    array->removeObject(a);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(array->count(), 1u);
    array.reset();  // the array's end releases the rest
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefFixture, ArrayKeepsOrderAndFindsObjects) {
    // The contents grow as [2], [1, 2], [1, 2, 3], [1, 2, 3, 2]. Removing the first two leaves [1,
    // 3, 2], removing the last leaves [1, 3], and the exchange gives [3, 1].
    Array* array = Array::createWithCapacity(4);
    Integer* one = Integer::create(1);
    Integer* two = Integer::create(2);
    Integer* three = Integer::create(3);
    array->addObject(two);
    array->insertObject(one, 0);
    array->addObject(three);
    array->addObject(two);  // duplicates are allowed

    std::vector<int> values;
    for (Ref* object : *array) values.push_back(static_cast<Integer*>(object)->getValue());
    EXPECT_EQ(values, std::vector<int>({1, 2, 3, 2}));
    EXPECT_EQ(array->indexOfObject(two), 1u);
    EXPECT_TRUE(array->containsObject(three));
    EXPECT_EQ(array->lastObject(), two);

    array->removeObject(two);  // the first one only
    EXPECT_EQ(array->indexOfObject(two), 2u);
    array->removeLastObject();
    EXPECT_EQ(array->indexOfObject(two), Array::NOT_FOUND);
    EXPECT_FALSE(array->containsObject(two));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(array->objectAtIndex(0), three);
    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->lastObject(), nullptr);
}

TEST_F(RefFixture, ArrayRefusesBadIndicesAndNulls) {
    LogCapture logs;
    Array* array = Array::create();
    array->addObject(Integer::create(5));
    array->addObject(nullptr);
    array->insertObject(nullptr, 0);
    // One element is stored at this point, so index 1 is already past the end and yields null.
    EXPECT_EQ(array->objectAtIndex(1), nullptr);
    array->removeObjectAtIndex(3);
    array->replaceObjectAtIndex(2, Integer::create(6));
    array->exchangeObjectAtIndex(0, 9);
    array->insertObject(Integer::create(7), 10);  // appended
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(static_cast<Integer*>(array->objectAtIndex(1))->getValue(), 7);
    // One line for each of the seven bad calls: two nulls, a read, a removal, a replacement, an
    // exchange and the insertion past the end, which logs although it still appends.
    EXPECT_EQ(logs.lines().size(), 7u);
}

TEST_F(RefFixture, ArrayMayTakeItsOwnObjects) {
    Array* array = Array::create();
    array->addObject(Integer::create(1));
    array->addObject(Integer::create(2));
    // Source and destination are the same, so just the two elements present at the start may be
    // appended; following the growing end would never finish. The result is [1, 2, 1, 2], sharing
    // the same objects rather than copies.
    array->addObjectsFromArray(array);
    EXPECT_EQ(array->count(), 4u);
    EXPECT_EQ(array->objectAtIndex(2), array->objectAtIndex(0));
}

}  // namespace
}  // namespace pollen
