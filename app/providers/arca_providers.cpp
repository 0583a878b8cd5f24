#include "providers/arca_providers.h"

#include "core/state/app_scope.h"
#include "services/arca_repository.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcArca, "korvale.arca")

ArcaEstadoProvider::ArcaEstadoProvider(Cargar cargar) : cargar_(std::move(cargar)) {}

ArcaEstadoProvider::ArcaEstadoProvider(AppScope& scope)
    : ArcaEstadoProvider([&repo = arcaRepositoryProvider(scope)]() { return repo.estado(); })
{
}

QCoro::Task<ArcaEstado> ArcaEstadoProvider::leer()
{
    if (guardado_) co_return *guardado_;
    QPointer<ArcaEstadoProvider> self(this);
    if (leyendo_) {
        // Share the read in flight: its outcome is announced by changed().
        const quint64 vuelta = vuelta_;
        while (self && leyendo_ && vuelta == vuelta_) co_await qCoro(this, &ProviderBase::changed);
        if (!self) co_return ArcaEstado{};
        co_return guardado_ ? *guardado_ : ultimaLectura_.value_or(ArcaEstado{});
    }
    leyendo_ = true;
    const quint64 vuelta = ++vuelta_;
    ArcaEstado estado;
    bool leido = false;
    try {
        estado = co_await cargar_();
        leido = true;
    } catch (const std::exception&) {
        qCInfo(lcArca) << "estado: failed, invoicing counts as off for this read";
    }
    if (!self) co_return leido ? estado : ArcaEstado{};
    if (vuelta != vuelta_) co_return leido ? estado : ArcaEstado{};
    leyendo_ = false;
    if (leido) guardado_ = estado;
    ultimaLectura_ = leido ? estado : ArcaEstado{};
    ++vuelta_;
    Q_EMIT changed();
    co_return *ultimaLectura_;
}

void ArcaEstadoProvider::olvidar()
{
    guardado_.reset();
    leyendo_ = false;
    ++vuelta_;
    Q_EMIT changed();
}

ArcaRepository& arcaRepositoryProvider(AppScope& scope)
{
    return scope.get<ArcaRepository>();
}

ArcaEstadoProvider& arcaEstadoProvider(AppScope& scope)
{
    return scope.get<ArcaEstadoProvider>();
}
