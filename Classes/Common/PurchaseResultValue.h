/*
 * Carries two plain values from the sender of a purchase report to its listeners. They can be
 * given together on creation or set one by one afterwards, without any check.
 */
#pragma once
/// The object of "notificationEndPurchase": which store product the purchase was for and
/// whether it succeeded.

#include <string>

#include "Common/NotificationNames.h"
#include "core/Ref.h"

class PurchaseResultValue : public pollen::Ref {
public:
    static PurchaseResultValue* create();
    static PurchaseResultValue* create(const std::string& productId, bool isSuccess);
    PurchaseResultValue() = default;

    virtual bool init() { return true; }
    virtual bool init(const std::string& productId, bool isSuccess);
    virtual const std::string& getProductId() const { return m_productId; }
    virtual void setProductId(const std::string& productId) { m_productId = productId; }
    virtual bool getIsSuccess() const { return m_isSuccess; }
    virtual void setIsSuccess(bool isSuccess) { m_isSuccess = isSuccess; }

private:
    std::string m_productId;
    // Starts as false, so a result nobody has filled in reads as a failed purchase.
    bool m_isSuccess = false;
};
