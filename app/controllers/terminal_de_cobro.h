#pragma once
// The card terminal as the sale of a membership sees it: whether the business
// has Mercado Pago connected, and the charge of an amount (its dialog opens
// over parent). The terminal itself plugs in with card charging; until then
// the business counts as not connected and a card is registered without the
// terminal. Tests put a fake in the scope with scope.set<TerminalDeCobro>(…).

#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppScope;
class QWidget;

class TerminalDeCobro {
public:
    virtual ~TerminalDeCobro() = default;
    // A failure counts as not connected for the caller.
    virtual QCoro::Task<bool> estaConectado() = 0;
    // Charges total (centavos) on the terminal: the order reference, "manual"
    // when staff register the card without the terminal, or none when abandoned.
    virtual QCoro::Task<std::optional<QString>> cobrar(QWidget* parent, qint64 total) = 0;

    static std::unique_ptr<TerminalDeCobro> create(AppScope& scope);
};
