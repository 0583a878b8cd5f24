#pragma once
// The first page of past cash shifts (cajaHistorialProvider). Loaded on first
// read; invalidate() reloads it (pull on the history screen, after a shift of
// another device is closed).

#include "core/network/paginated_response.h"
#include "core/state/provider.h"
#include "models/caja_model.h"

#include <memory>

class AppScope;
class CajaRepository;

class CajaHistorialProvider : public AsyncProvider<PaginatedResponse<CajaModel>> {
public:
    explicit CajaHistorialProvider(CajaRepository& repo, QObject* parent = nullptr);
    static std::unique_ptr<CajaHistorialProvider> create(AppScope& scope);
};

CajaHistorialProvider& cajaHistorialProvider(AppScope& scope);
