// The development log. Release builds define QT_NO_DEBUG_OUTPUT, which
// discards every line written with qCDebug(registroArcavo).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(registroArcavo)
