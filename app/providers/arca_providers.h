#pragma once
// State of electronic invoicing:
//  - arcaRepositoryProvider: the repository over the current API client;
//  - arcaEstadoProvider: the invoicing state, asked once and kept. A failed
//    read counts as invoicing off for that read only and is not kept: the
//    next reader (opening the point of sale or a sale) asks again, so one
//    dropped request never hides invoicing for the rest of the day.
//
//   const ArcaEstado estado = co_await arcaEstadoProvider(scope).leer();
//   switch_->setVisible(estado.activo);

#include "models/arca_model.h"
#include "core/state/provider.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class AppScope;
class ArcaRepository;

class ArcaEstadoProvider : public ProviderBase {
    Q_OBJECT
public:
    using Cargar = std::function<QCoro::Task<ArcaEstado>()>;
    explicit ArcaEstadoProvider(Cargar cargar);
    explicit ArcaEstadoProvider(AppScope& scope);

    // The kept state, or a new read; "activo" false when the read fails.
    // Readers that come while a read runs share it.
    QCoro::Task<ArcaEstado> leer();
    // The kept state; none before a successful read.
    const std::optional<ArcaEstado>& guardado() const { return guardado_; }
    // Forgets the kept state (another sign-in).
    void olvidar();

private:
    Cargar cargar_;
    std::optional<ArcaEstado> guardado_;
    bool leyendo_ = false;
    std::optional<ArcaEstado> ultimaLectura_;
    quint64 vuelta_ = 0;
};

ArcaRepository& arcaRepositoryProvider(AppScope& scope);
ArcaEstadoProvider& arcaEstadoProvider(AppScope& scope);
