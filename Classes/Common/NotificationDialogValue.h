#pragma once
/// The object of "notificationResultDialog": which native dialog was answered (its tag) and
/// whether the answer was yes.

#include "core/Ref.h"

class NotificationDialogValue : public pollen::Ref {
public:
    static NotificationDialogValue* create();
    NotificationDialogValue() = default;

    virtual bool init() { return true; }
    virtual int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }
    virtual bool getIsOk() const { return m_isOk; }
    virtual void setIsOk(bool isOk) { m_isOk = isOk; }

private:
    int m_tag = 0;
    bool m_isOk = false;
};
