#pragma once
/// The root of what the director shows: a node the size of the window, placed by its
/// bottom-left corner. The director retains the running scene.

#include "core/Node.h"

namespace pollen {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace pollen
