// The script language's commands: name, arguments and handler, one row each.

#include <initializer_list>

#include "Script.h"
#include "ScriptRunner.h"

namespace desktop {

namespace {

// Compares by content and case, since v is a std::string: "Yes" is not "yes".
bool oneOf(const std::string& v, std::initializer_list<const char*> options) {
    for (const char* o : options)
        if (v == o) return true;
    return false;
}

// Accepts one word of epoch seconds or the date and time as two words, which is why the clock row
// allows one or two arguments. The parsed time is dropped here; runClock parses the same words
// again.
std::string checkClock(const ScriptLine& l) {
    long long t = 0;
    return parseClockValue(l.args, t) ? ""
                                      : "bad clock value (YYYY-MM-DD HH:MM:SS or EPOCH, up to the "
                                        "year 9999)";
}

// runDialog reads any word but yes as no, so a misspelt answer has to be refused here.
std::string checkDialog(const ScriptLine& l) {
    return oneOf(l.args[0], {"yes", "no"}) ? "" : "dialog takes yes or no";
}

// As with dialog, runPurchase only tests for ok; without this check a typo would play as a failed
// purchase.
std::string checkPurchase(const ScriptLine& l) {
    return oneOf(l.args[0], {"ok", "fail"}) ? "" : "purchase takes ok or fail";
}

// The number of arguments depends on the first word, which minArgs and maxArgs cannot express. The
// count includes that word: "ok 50" is two and "fail" is one. Any other first word passes both
// count tests and is refused by the last line.
std::string checkReward(const ScriptLine& l) {
    if (l.args[0] == "ok" && l.args.size() != 2) return "reward ok needs N";
    if (l.args[0] == "fail" && l.args.size() != 1) return "reward fail takes nothing more";
    return oneOf(l.args[0], {"ok", "fail"}) ? "" : "reward takes ok N or fail";
}

// Reads args[1] without a size test, so the row's minimum of two arguments must already hold.
std::string checkExpectFrame(const ScriptLine& l) {
    return oneOf(l.args[1], {"shown", "absent"}) ? "" : "expect-frame takes shown or absent";
}

std::string checkExpectNode(const ScriptLine& l) {
    return oneOf(l.args[1],
                 {"visible", "text", "frame", "x", "y", "opacity", "enabled", "scale", "color"})
               ? ""
               : "unknown node property: " + l.args[1];
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the row pointers kept
// in ScriptLine stay valid. ScriptRunner names this function as a friend, which is what lets it
// take the addresses of private handlers. A row without a check gets nullptr. expect-call lists
// one kind for up to 64 arguments; those after the first count as ANY.
const std::vector<ScriptCommand>& scriptCommands() {
    using A = ScriptArg;
    using R = ScriptRunner;
    // clang-format off
    static const std::vector<ScriptCommand> table = {
        {"clock",        1, 2,  {A::ANY, A::ANY},            &R::runClock, checkClock},
        {"advance",      1, 1,  {A::ADVANCE},                &R::runAdvance},
        {"away",         1, 1,  {A::AWAY},                   &R::runAway},
        {"tap",          2, 2,  {A::POINT, A::POINT},        &R::runTap},
        {"tap-node",     1, 1,  {A::WORD},                   &R::runTapNode},
        {"tap-frame",    1, 2,  {A::WORD, A::ORDINAL},       &R::runTapFrame},
        {"down",         2, 2,  {A::POINT, A::POINT},        &R::runDown},
        {"move",         2, 2,  {A::POINT, A::POINT},        &R::runMove},
        {"up",           2, 2,  {A::POINT, A::POINT},        &R::runUp},
        {"cancel",       0, 0,  {},                          &R::runCancel},
        {"back",         0, 0,  {},                          &R::runBack},
        {"background",   0, 0,  {},                          &R::runBackground},
        {"foreground",   0, 0,  {},                          &R::runForeground},
        {"context-lost", 0, 0,  {},                          &R::runContextLost},
        {"dialog",       1, 1,  {A::WORD},                   &R::runDialog, checkDialog},
        {"purchase",     1, 1,  {A::WORD},                   &R::runPurchase, checkPurchase},
        {"sns-close",    0, 0,  {},                          &R::runSnsClose},
        {"reward",       1, 2,  {A::WORD, A::INTEGER},       &R::runReward, checkReward},
        {"ads-close",    0, 0,  {},                          &R::runAdsClose},
        {"screenshot",   1, 1,  {A::WORD},                   &R::runScreenshot},
        {"dump",         1, 1,  {A::WORD},                   &R::runDump},
        {"expect-store", 2, 2,  {A::WORD, A::ANY},           &R::expectStore},
        {"expect-node",  3, 3,  {A::WORD, A::WORD, A::ANY},  &R::expectNode, checkExpectNode},
        {"expect-frame", 2, 2,  {A::WORD, A::WORD},          &R::expectFrame, checkExpectFrame},
        {"expect-text",  1, 1,  {A::ANY},                    &R::expectText},
        {"expect-log",   1, 1,  {A::ANY},                    &R::expectLog},
        {"expect-call",  1, 64, {A::WORD},                   &R::expectCall},
        {"expect-sound", 1, 1,  {A::INTEGER},                &R::expectSound},
        {"expect-scene", 1, 1,  {A::WORD},                   &R::expectScene},
    };
    // clang-format on
    return table;
}

// Returns a pointer into the static table, or nullptr for an unknown name, which runLine turns
// into a failure.
const ScriptCommand* findScriptCommand(const std::string& name) {
    for (const ScriptCommand& command : scriptCommands())
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace desktop
