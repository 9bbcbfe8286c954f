#pragma once
/// The names of the game's notifications, for the game and the JNI library alike. Who posts
/// each and what object it carries is said by its poster.

/// A native dialog was answered; the object is a NotificationDialogValue (OsUtils).
constexpr const char NOTIFICATION_RESULT_DIALOG[] = "notificationResultDialog";
/// The store finished a purchase; the object is a PurchaseResultValue (OsUtils).
constexpr const char NOTIFICATION_END_PURCHASE[] = "notificationEndPurchase";
/// The store's product information changed state; the object is a pollen::Integer (OsUtils).
constexpr const char NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE[] =
    "notificationUpdatePurchaseGetinfoState";
/// A balance changed; posted as the account's prefix followed by this (HNYMoneyInfoEntity).
constexpr const char NOTIFICATION_UPDATE_MONEY[] = "notificationUpdateMoney";
/// The application is back in the foreground, with no object (AppDelegate).
constexpr const char NOTIFICATION_ENTER_FOREGROUND[] = "notificationEnterForeground";
/// The drawing context was made again, with no object (NativeInit).
constexpr const char EVENT_COME_TO_FOREGROUND[] = "event_come_to_foreground";
