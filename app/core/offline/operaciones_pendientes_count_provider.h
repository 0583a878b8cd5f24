#pragma once
// operacionesPendientesCountProvider: the number of queued operations still
// "pendiente" (failed ones are not counted). Re-counted whenever the queue
// table changes, without polling.

#include "core/state/provider.h"

#include <memory>

class AppDatabase;
class AppScope;

class OperacionesPendientesCountProvider : public AsyncProvider<int> {
public:
    explicit OperacionesPendientesCountProvider(AppDatabase& db, QObject* parent = nullptr);
    static std::unique_ptr<OperacionesPendientesCountProvider> create(AppScope& scope);
};
