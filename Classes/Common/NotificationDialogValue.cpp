/*
 * Creates a dialog answer that starts as tag 0, not ok.
 */
#include "Common/NotificationDialogValue.h"

NotificationDialogValue* NotificationDialogValue::create() {
    return pollen::createWithInit<NotificationDialogValue>();
}
