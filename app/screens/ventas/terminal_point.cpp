// The application's card terminal: Mercado Pago Point through the server, its
// charge in the "Cobrar con Point" dialog.

#include "controllers/terminal_de_cobro.h"
#include "core/state/app_scope.h"
#include "screens/ventas/widgets/point_charge_dialog.h"
#include "services/mercadopago_repository.h"

#include <QPointer>
#include <QWidget>

namespace {

class TerminalPoint final : public TerminalDeCobro {
public:
    explicit TerminalPoint(AppScope& scope) : repo_(mercadoPagoRepositoryProvider(scope)) {}

    QCoro::Task<bool> estaConectado() override { co_return co_await repo_.estaConectado(); }

    QCoro::Task<std::optional<QString>> cobrar(QWidget* parent, qint64 total) override
    {
        if (!parent) co_return std::nullopt;
        co_return co_await PointChargeDialog::cobrar(parent, repo_, total);
    }

private:
    MercadoPagoRepository& repo_;
};

}  // namespace

std::unique_ptr<TerminalDeCobro> TerminalDeCobro::create(AppScope& scope)
{
    return std::make_unique<TerminalPoint>(scope);
}
