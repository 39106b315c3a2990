#pragma once
// A rank alert as the desktop's own notification: the freedesktop notification
// service on the session bus, which every Linux desktop runs.
#include <QString>

// One Notify call (app "Tolvaro", summary "Tolvaro 排名提醒", shown 10 s);
// false when no service answers, so the caller may fall back or stay silent.
bool notifyDesktop(const QString& body);
