/*
 * Keeps two independent first-in, first-out queues, one of message types and one of new bee ids.
 * Reading an entry also removes it, and an empty queue answers MSG_TYPE_NONE or 0.
 */
#include "Data/MsgManager.h"

namespace {
MsgManager* s_sharedInstance = nullptr;
}

MsgManager* MsgManager::sharedInstance() {
    if (!s_sharedInstance) {
        s_sharedInstance = pollen::createWithInit<MsgManager>();
        // The process keeps the queue; take it away from the autorelease pool.
        s_sharedInstance->retain();
    }
    return s_sharedInstance;
}

void MsgManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool MsgManager::init() {
    m_typeList.clear();
    m_newBeeIdList.clear();
    return true;
}

// The type is queued before the handler runs, so a handler that calls getNextType() finds it.
// Without a handler it simply waits.
void MsgManager::addType(MsgType type) {
    m_typeList.push_back(type);
    if (m_showMsgHandler) m_showMsgHandler();
}

int MsgManager::getNextType() {
    if (m_typeList.empty()) return MSG_TYPE_NONE;
    const int type = m_typeList.front();
    m_typeList.pop_front();
    return type;
}

void MsgManager::addNewBeeId(int id) {
    m_newBeeIdList.push_back(id);
}

int MsgManager::getNextNewBeeId() {
    if (m_newBeeIdList.empty()) return 0;
    const int id = m_newBeeIdList.front();
    m_newBeeIdList.pop_front();
    return id;
}
