// A panel's scrolling list on its own: the every-frame scroll bar while idle, a frame of
// flick inertia, and one drag move (sample kept, rubber band applied) of a list of 60 items.

#include <benchmark/benchmark.h>

#include "Utils/ScrollSprite.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Ref.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Touch.h"

namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int ITEM_COUNT = 60;
constexpr float ITEM_HEIGHT = 50.f;

/// A running scene with one 300 × 200 list whose content is 60 items of 50 points.
class ListStage {
public:
    ListStage() {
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
        director->mainLoop(0.f);
        pollen::AutoreleasePool::getInstance()->clear();
    }
    ~ListStage() {
        pollen::Director::getInstance()->reset();
        pollen::Clock::install(nullptr);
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
    for (auto _ : state) {
        list->updateScrollBar(FRAME);
        benchmark::DoNotOptimize(list->getScrollBarSprite()->getPositionY());
    }
}
BENCHMARK(BM_ScrollBarFrame);

void BM_InertiaFrame(benchmark::State& state) {
    ListStage stage;
    ScrollSprite* list = stage.list();
    pollen::Layer* container = list->getContainer();
    for (auto _ : state) {
        // The container never reaches its far-away target, so every frame steps.
        container->setPositionY(1000.f);
        list->onInertiaScroll(FRAME);
        benchmark::DoNotOptimize(container->getPositionY());
    }
}
BENCHMARK(BM_InertiaFrame);

void BM_DragMove(benchmark::State& state) {
    ListStage stage;
    ScrollSprite* list = stage.list();
    pollen::RefPtr<pollen::Touch> touch = pollen::Touch::create(0, pollen::Vec2(150, 150));
    list->touchBegan(touch.get());
    float y = 150.f;
    for (auto _ : state) {
        // Up and down within the list, so the drag never ends.
        y = y > 400.f ? 150.f : y + 1.f;
        stage.clock().advance(FRAME);
        touch->moveTo(pollen::Vec2(150, y));
        list->touchMoved(touch.get());
    }
    list->touchCancelled(touch.get());
}
BENCHMARK(BM_DragMove);

}  // namespace
