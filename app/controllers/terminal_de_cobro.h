#pragma once
// The card terminal as checkout sees it (the point of sale and the sale of a
// membership): whether the business has Mercado Pago connected, and the charge
// of an amount on a Point terminal (the "Cobrar con Point" dialog opens over
// parent). The application's terminal is made by the screens layer
// (screens/ventas/terminal_point.cpp); tests put a fake in the scope with
// scope.set<TerminalDeCobro>(…).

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
    // Charges total (centavos) on the terminal: the payment id, "manual"
    // when staff register the card without the terminal, or none when abandoned.
    virtual QCoro::Task<std::optional<QString>> cobrar(QWidget* parent, qint64 total) = 0;

    static std::unique_ptr<TerminalDeCobro> create(AppScope& scope);
};
