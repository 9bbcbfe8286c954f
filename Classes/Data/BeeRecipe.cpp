/*
 * Builds recipes by delegation: the two-value form passes a null treasure to the full one, which
 * fills the bare object only when creation succeeded.
 */
#include "Data/BeeRecipe.h"

BeeRecipe* BeeRecipe::create() {
    return pollen::createWithInit<BeeRecipe>();
}

BeeRecipe* BeeRecipe::create(int level, int honey) {
    return create(level, honey, nullptr);
}

BeeRecipe* BeeRecipe::create(int level, int honey, BeeTreasure* treasure) {
    BeeRecipe* recipe = create();
    if (recipe) {
        recipe->setLevel(level);
        recipe->setHoney(honey);
        recipe->setTreasure(treasure);
    }
    return recipe;
}
