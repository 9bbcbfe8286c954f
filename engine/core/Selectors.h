#pragma once
/// Callback types bound to a target object. Member-function pointers (rather than closures)
/// keep scheduling allocation-free and let a callback be found again to reschedule or remove it.

namespace pollen {

class Ref;
class Node;

using SEL_SCHEDULE = void (Ref::*)(float dt);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node* node);
using SEL_CallFuncO = void (Ref::*)(Ref* object);
using SEL_MenuHandler = void (Ref::*)(Ref* sender);

}  // namespace pollen

#define POLLEN_SCHEDULE_SELECTOR(fn) static_cast<pollen::SEL_SCHEDULE>(&fn)
#define POLLEN_CALLFUNC_SELECTOR(fn) static_cast<pollen::SEL_CallFunc>(&fn)
#define POLLEN_CALLFUNCN_SELECTOR(fn) static_cast<pollen::SEL_CallFuncN>(&fn)
#define POLLEN_CALLFUNCO_SELECTOR(fn) static_cast<pollen::SEL_CallFuncO>(&fn)
#define POLLEN_MENU_SELECTOR(fn) static_cast<pollen::SEL_MenuHandler>(&fn)
