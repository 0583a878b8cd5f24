#include "controllers/terminal_de_cobro.h"

namespace {
class SinTerminal final : public TerminalDeCobro {
public:
    QCoro::Task<bool> estaConectado() override { co_return false; }
    QCoro::Task<std::optional<QString>> cobrar(QWidget*, qint64) override { co_return std::nullopt; }
};
}  // namespace

std::unique_ptr<TerminalDeCobro> TerminalDeCobro::create(AppScope&)
{
    return std::make_unique<SinTerminal>();
}
