#include "screens/clientes/clientes_formato.h"

#include <QWidget>

namespace clientes_ui {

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
