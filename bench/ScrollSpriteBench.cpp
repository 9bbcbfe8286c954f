// A panel's scrolling list on its own: the every-frame scroll bar while idle, a frame of
// flick inertia, and one drag move (sample kept, rubber band applied) of a list of 60 items.
// The global allocator is wrapped with a counter; "allocs_per_frame" should stay 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCounter.h"
#include "Utils/ScrollSprite.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Touch.h"

namespace {

/// Counts the allocations between construction and report().
class AllocationCount {
public:
    AllocationCount() {
        g_allocations = 0;
        g_counting = true;
    }
    void report(benchmark::State& state) {
        g_counting = false;
        state.counters["allocs_per_frame"] = benchmark::Counter(
            static_cast<double>(g_allocations.load()), benchmark::Counter::kAvgIterations);
    }
};

constexpr float FRAME = 1.f / 60.f;
constexpr int ITEM_COUNT = 60;
constexpr float ITEM_HEIGHT = 50.f;

/// A running scene with one 300 × 200 list whose content is 60 items of 50 points.
class ListStage {
public:
    ListStage() {
        pollen::setLogToStdout(false);
        pollen::Clock::install(&m_clock);
        pollen::Director* director = pollen::Director::getInstance();
        director->reset();
        pollen::Scene* scene = pollen::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.f);
        m_list = ScrollSprite::create();
        m_list->setPosition(10, 60);
        m_list->setViewSize(pollen::Size(300, 200));
        pollen::Menu* menu = pollen::Menu::create();
        menu->setPosition(0, 0);
        for (int k = 0; k < ITEM_COUNT; ++k) {
            pollen::MenuItem* item = pollen::MenuItem::create();
            item->setContentSize(pollen::Size(280, ITEM_HEIGHT));
            item->setAnchorPoint(pollen::Vec2(0.5f, 1.f));
            item->setPosition(150, -ITEM_HEIGHT * k);
            menu->addChild(item);
        }
        m_list->getContainer()->addChild(menu);
        m_list->setContainerSize(pollen::Size(300, ITEM_HEIGHT * ITEM_COUNT));
        m_list->setOffsetPosition(pollen::Vec2(0, 200));
        scene->addChild(m_list);
        director->mainLoop(FRAME);
        pollen::AutoreleasePool::getInstance()->clear();
    }
    ~ListStage() {
        pollen::Director::getInstance()->reset();
        pollen::Clock::install(nullptr);
        pollen::setLogToStdout(true);
    }
    ScrollSprite* list() const { return m_list; }
    pollen::VirtualClock& clock() { return m_clock; }

private:
    pollen::VirtualClock m_clock{pollen::TimeValue{1402801200, 0}};
    ScrollSprite* m_list = nullptr;
};

void BM_ScrollBarFrame(benchmark::State& state) {
    ListStage stage;
    ScrollSprite* list = stage.list();
    AllocationCount count;
    for (auto _ : state) {
        list->updateScrollBar(FRAME);
        benchmark::DoNotOptimize(list->getScrollBarSprite()->getPositionY());
    }
    count.report(state);
}
BENCHMARK(BM_ScrollBarFrame);

void BM_InertiaFrame(benchmark::State& state) {
    ListStage stage;
    ScrollSprite* list = stage.list();
    pollen::Layer* container = list->getContainer();
    AllocationCount count;
    for (auto _ : state) {
        // The container never reaches its far-away target, so every frame steps.
        container->setPositionY(1000.f);
        list->onInertiaScroll(FRAME);
        benchmark::DoNotOptimize(container->getPositionY());
    }
    count.report(state);
}
BENCHMARK(BM_InertiaFrame);

void BM_DragMove(benchmark::State& state) {
    ListStage stage;
    ScrollSprite* list = stage.list();
    pollen::RefPtr<pollen::Touch> touch = pollen::Touch::create(0, pollen::Vec2(150, 150));
    list->touchBegan(touch.get());
    float y = 150.f;
    AllocationCount count;
    for (auto _ : state) {
        // Up and down within the list, so the drag never ends.
        y = y > 400.f ? 150.f : y + 1.f;
        stage.clock().advance(FRAME);
        touch->moveTo(pollen::Vec2(150, y));
        list->touchMoved(touch.get());
    }
    count.report(state);
    list->touchCancelled(touch.get());
}
BENCHMARK(BM_DragMove);

}  // namespace
