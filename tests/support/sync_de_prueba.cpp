#include "support/sync_de_prueba.h"

#include "core/network/api_client.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"

namespace {
QCoro::Task<void> contarCorrida(std::shared_ptr<SyncDePrueba> sync)
{
    ++sync->corridas;
    co_return;
}
}  // namespace

std::shared_ptr<SyncDePrueba> instalarSyncDePrueba(AppScope& scope)
{
    auto sync = std::make_shared<SyncDePrueba>();
    ApiClient* api = &scope.get<ApiClient>();
    scope.set<SyncController>(std::make_unique<SyncController>(
        scope.get<ConnectivityService>(), [sync] { return contarCorrida(sync); }, [api] { return api->hasToken(); }));
    return sync;
}
