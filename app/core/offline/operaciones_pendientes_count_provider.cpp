/*
 * Two counters over the queue table, one for rows in estado pendiente and one for fallida, each
 * computed by a single COUNT query inside a batch. Both listen to the database's tablasCambiadas
 * signal and invalidate only when the queue table is among the changed tables, so the count
 * reloads on change rather than on a timer.
 */
#include "core/offline/operaciones_pendientes_count_provider.h"

#include "core/offline/app_database.h"
#include "core/state/app_scope.h"

namespace {
QCoro::Task<int> contar(AppDatabase& db, const char* estado)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"operaciones_pendientes\" WHERE \"estado\" = ?");
    const QString valor = QString::fromLatin1(estado);
    // The COUNT(*) result comes back through tx.entero and is narrowed to int for the provider.
    co_return int(co_await db.batch([&](DbTx& tx) { return tx.entero(sql, {valor}); }));
}

// Counts again whenever the queue table changes.
void recontarAlCambiar(AppDatabase& db, ProviderBase* provider, const std::function<void()>& invalidar)
{
    // The provider is the connection's context object, so the lambda stops firing once the
    // provider is destroyed; changes to other tables are ignored.
    QObject::connect(&db, &AppDatabase::tablasCambiadas, provider, [invalidar](const QStringList& tablas) {
        if (tablas.contains(QLatin1String(OperacionesPendiente::kTabla))) invalidar();
    });
}
}  // namespace

OperacionesPendientesCountProvider::OperacionesPendientesCountProvider(AppDatabase& db, QObject* parent)
    : AsyncProvider<int>([&db] { return contar(db, "pendiente"); }, &mensajeGeneral, parent)
{
    recontarAlCambiar(db, this, [this] { invalidate(); });
}

std::unique_ptr<OperacionesPendientesCountProvider> OperacionesPendientesCountProvider::create(AppScope& scope)
{
    return std::make_unique<OperacionesPendientesCountProvider>(scope.get<AppDatabase>());
}

OperacionesRechazadasCountProvider::OperacionesRechazadasCountProvider(AppDatabase& db, QObject* parent)
    : AsyncProvider<int>([&db] { return contar(db, "fallida"); }, &mensajeGeneral, parent)
{
    recontarAlCambiar(db, this, [this] { invalidate(); });
}

std::unique_ptr<OperacionesRechazadasCountProvider> OperacionesRechazadasCountProvider::create(AppScope& scope)
{
    return std::make_unique<OperacionesRechazadasCountProvider>(scope.get<AppDatabase>());
}
