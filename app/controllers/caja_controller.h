#pragma once
// The current open shift of this installation (a CajaModel, or none), for the
// cash screen, the home dashboard and the point of sale. Loads on creation;
// every write goes through here and reloads the state afterwards. Screens that
// change the cash by other means (a sale, a membership charge) call refresh().

#include "core/state/async_value.h"
#include "models/caja_model.h"
#include "models/caja_movimiento_model.h"

#include <QObject>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class CajaRepository;

using EstadoCaja = AsyncValue<std::optional<CajaModel>>;

class CajaController : public QObject {
    Q_OBJECT
public:
    explicit CajaController(CajaRepository& repo, QObject* parent = nullptr);
    static std::unique_ptr<CajaController> create(AppScope& scope);

    const EstadoCaja& estado() const { return estado_; }

    // Reloads the current shift (state: loading, then the result or the error,
    // never thrown). Awaitable; callers that do not wait may drop the task.
    QCoro::Task<void> refresh();
    // Reloads dropping the shift held (one of another business).
    QCoro::Task<void> reiniciar();

    // Each reaches the caller with its error.
    QCoro::Task<CajaModel> abrir(qint64 montoInicial);
    QCoro::Task<CajaMovimientoModel> registrarMovimiento(qint64 monto, QString nota, QString tipo);
    // The state becomes "no open shift"; returns the closed shift.
    QCoro::Task<CajaModel> cerrar(qint64 montoFinalDeclarado);

Q_SIGNALS:
    void changed();

private:
    void setEstado(EstadoCaja e);

    CajaRepository& repo_;
    EstadoCaja estado_ = EstadoCaja::loading();
    quint64 generacion_ = 0;
};

CajaController& cajaControllerProvider(AppScope& scope);
