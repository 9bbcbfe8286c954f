#pragma once
/// The first-in, first-out queue of celebrations raised by game events and of the species ids
/// waiting to be presented. Never stored.

#include <deque>
#include <functional>

#include "core/Ref.h"

enum MsgType {
    MSG_TYPE_NONE = 0,
    MSG_TYPE_LEVEL_UP = 1,
    MSG_TYPE_NEW_RECIPE = 2,
    MSG_TYPE_NEW_BEE = 3,
    MSG_TYPE_NEW_ITEM = 4,
    MSG_TYPE_COMPLETE = 5,
};

class MsgManager : public pollen::Ref {
public:
    static MsgManager* sharedInstance();
    /// Drops the process-wide queue so the next sharedInstance() starts empty. Tests only.
    static void purgeSharedInstance();
    MsgManager() = default;

    virtual bool init();

    /// Queues the type, then asks the message layer to show messages when one is listening.
    void addType(MsgType type);
    /// The oldest pending type, or MSG_TYPE_NONE.
    int getNextType();
    void addNewBeeId(int id);
    /// The oldest pending species id, or 0.
    int getNextNewBeeId();

    /// The game scene's message layer registers here while it exists (an empty function
    /// unregisters); without it types just stay queued.
    void setShowMsgHandler(std::function<void()> handler) { m_showMsgHandler = std::move(handler); }

    size_t getTypeCount() const { return m_typeList.size(); }
    size_t getNewBeeIdCount() const { return m_newBeeIdList.size(); }

private:
    std::deque<int> m_typeList;
    std::deque<int> m_newBeeIdList;
    std::function<void()> m_showMsgHandler;
};
