#include "screens/clientes/clientes_formato.h"

#include <QWidget>

namespace clientes_ui {

QString montoPlano(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // Works on the magnitude as unsigned so the smallest qint64 is exact too.
    const quint64 abs = negativo ? quint64(0) - quint64(centavos) : quint64(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

NivelSaldo nivelSaldo(qint64 saldo, std::optional<qint64> limite)
{
    if (saldo < 1) return NivelSaldo::Verde;
    if (limite && saldo > *limite) return NivelSaldo::Rojo;
    return NivelSaldo::Ambar;
}

QColor colorDe(NivelSaldo nivel)
{
    switch (nivel) {
    case NivelSaldo::Verde: return kVerde;
    case NivelSaldo::Ambar: return kAmbar;
    case NivelSaldo::Rojo: return kRojo;
    }
    return kAmbar;
}

QString cantidadVentas(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" venta") : QStringLiteral(" ventas"));
}

QWidget* nuevoCuerpo(const QString& name)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

}  // namespace clientes_ui
