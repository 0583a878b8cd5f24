#pragma once
// operacionesPendientesCountProvider: the number of queued operations still
// "pendiente" (waiting to be replayed; refused ones are not counted).
// OperacionesRechazadasCountProvider: the number the server refused
// ("fallida"), which wait for a person to retry or discard them.
// Both are re-counted whenever the queue table changes, without polling.

#include "core/state/provider.h"

#include <memory>

class AppDatabase;
class AppScope;

class OperacionesPendientesCountProvider : public AsyncProvider<int> {
public:
    explicit OperacionesPendientesCountProvider(AppDatabase& db, QObject* parent = nullptr);
    static std::unique_ptr<OperacionesPendientesCountProvider> create(AppScope& scope);
};

class OperacionesRechazadasCountProvider : public AsyncProvider<int> {
public:
    explicit OperacionesRechazadasCountProvider(AppDatabase& db, QObject* parent = nullptr);
    static std::unique_ptr<OperacionesRechazadasCountProvider> create(AppScope& scope);
};
