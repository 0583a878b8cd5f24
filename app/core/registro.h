#pragma once
// Logging: one QLoggingCategory per area, named "korvale.<area>", in place of
// bare qDebug. Core's categories are declared here; an area declares its own
// next to its repository (Q_LOGGING_CATEGORY in the .cpp that logs). Lines go
// to the debug output (the console when there is one); QT_LOGGING_RULES
// switches categories on and off.
//
// Never log a token, a password, a full Authorization header or personal
// data (names, documents, phones, e-mails, reply bodies that carry them):
// log what happened, the operation and the status, not the record.

#include <QLoggingCategory>

// Tasks started from signals whose exception reached no one else (see core/tareas/lanzar.h).
Q_DECLARE_LOGGING_CATEGORY(lcTareas)
// The realtime client of pairing sessions (its lines start "ReverbClient: ").
Q_DECLARE_LOGGING_CATEGORY(lcRealtime)
// The API client's view of the server (stopped answering, answers again).
Q_DECLARE_LOGGING_CATEGORY(lcRed)
