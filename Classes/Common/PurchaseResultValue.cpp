/*
 * Builds the outcome of a finished purchase: both create variants go through the matching init,
 * which for the two-argument form copies in product and success.
 */
#include "Common/PurchaseResultValue.h"

PurchaseResultValue* PurchaseResultValue::create() {
    return pollen::createWithInit<PurchaseResultValue>();
}

PurchaseResultValue* PurchaseResultValue::create(const std::string& productId, bool isSuccess) {
    return pollen::createWithInit<PurchaseResultValue>(productId, isSuccess);
}

bool PurchaseResultValue::init(const std::string& productId, bool isSuccess) {
    m_productId = productId;
    m_isSuccess = isSuccess;
    return true;
}
