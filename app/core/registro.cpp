#include "core/registro.h"

Q_LOGGING_CATEGORY(lcTareas, "korvale.tareas")
Q_LOGGING_CATEGORY(lcRealtime, "korvale.realtime")
Q_LOGGING_CATEGORY(lcRed, "korvale.red")
