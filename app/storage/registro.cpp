/*
 * Defines the logging category that the storage code's debug lines use.
 */
#include "storage/registro.h"

Q_LOGGING_CATEGORY(registroArcavo, "arcavo")
