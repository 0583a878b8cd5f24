#include "providers/vencimientos_providers.h"

#include "core/state/app_scope.h"
#include "services/vencimientos_repository.h"

VencimientosProvider::VencimientosProvider(AppScope& scope, QString estado, QObject* parent)
    : AsyncProvider<VencimientosModel>(
        [&repo = vencimientosRepositoryProvider(scope), estado] { return repo.listar(estado); }, &mensajeGeneral,
        parent),
      estado_(std::move(estado))
{
}

AusentesProvider::AusentesProvider(AppScope& scope, int dias, QObject* parent)
    : AsyncProvider<AusentesModel>(
        [&repo = vencimientosRepositoryProvider(scope), dias] { return repo.ausentes(dias); }, &mensajeGeneral, parent),
      dias_(dias)
{
}

WhatsappConectadoProvider::WhatsappConectadoProvider(AppScope& scope)
    : AsyncProvider<bool>([&repo = vencimientosRepositoryProvider(scope)] { return repo.whatsappConectado(); })
{
}

VencimientosRepository& vencimientosRepositoryProvider(AppScope& scope)
{
    return scope.get<VencimientosRepository>();
}

WhatsappConectadoProvider& whatsappConectadoProvider(AppScope& scope)
{
    return scope.get<WhatsappConectadoProvider>();
}
