// One engine frame without drawing: scheduler (actions, timers) then the walk over the tree.
// The global allocator is wrapped with a counter so that a frame's heap traffic shows up as
// the "allocs_per_frame" counter; in steady state it should be 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scheduler.h"

namespace {

using namespace pollen;

class Ticker : public Node {
public:
    static Ticker* create() { return createWithInit<Ticker>(); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

/// 500 nodes in groups of ten under a root on stage; 50 run endless eased sequences, 20 have
/// timers (half every frame, half every 0.04 s like the buzzkin tick).
class FrameScene {
public:
    FrameScene() {
        Director::getInstance()->reset();
        m_root = Node::create();
        m_root->retain();
        m_root->onEnter();
        int made = 1;
        Node* group = nullptr;
        std::vector<Node*> nodes;
        while (made < 500) {
            if ((made - 1) % 10 == 0) {
                group = Node::create();
                m_root->addChild(group, made % 3 - 1);
                ++made;
                nodes.push_back(group);
                continue;
            }
            Ticker* leaf = Ticker::create();
            leaf->setPosition(static_cast<float>(made % 320), static_cast<float>(made % 480));
            leaf->setContentSize(Size(20.f, 20.f));
            leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
            group->addChild(leaf, made % 5 - 2, made);
            nodes.push_back(leaf);
            ++made;
        }
        int actions = 0, timers = 0;
        for (Node* node : nodes) {
            auto* leaf = dynamic_cast<Ticker*>(node);
            if (!leaf) continue;
            if (actions < 50) {
                auto* bob =
                    Sequence::create(EaseSineOut::create(MoveBy::create(1.f, Vec2(0.f, 4.f))),
                                     EaseSineInOut::create(MoveBy::create(2.f, Vec2(0.f, -8.f))),
                                     EaseSineIn::create(MoveBy::create(1.f, Vec2(0.f, 4.f))),
                                     CallFunc::create([leaf] { ++leaf->ticks; }));
                leaf->runAction(Speed::create(RepeatForever::create(bob), 1.5f));
                ++actions;
            } else if (timers < 20) {
                leaf->schedule(POLLEN_SCHEDULE_SELECTOR(Ticker::tick), timers % 2 ? 0.04f : 0.f);
                ++timers;
            }
        }
        AutoreleasePool::getInstance()->clear();
    }
    ~FrameScene() {
        m_root->onExit();
        m_root->cleanup();
        m_root->release();
        Director::getInstance()->reset();
    }
    void frame() {
        Director::getInstance()->getScheduler()->update(1.f / 60.f);
        m_root->visit(nullptr, AffineTransform::IDENTITY);
        AutoreleasePool::getInstance()->clear();
    }

private:
    Node* m_root = nullptr;
};

void BM_EngineFrame(benchmark::State& state) {
    FrameScene scene;
    // Let the buffers reach their working size first.
    for (int i = 0; i < 600; ++i) scene.frame();
    size_t frames = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    g_counting = false;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(g_allocations.load()) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
