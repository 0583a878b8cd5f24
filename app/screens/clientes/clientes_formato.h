#pragma once
// Small display rules of the customer screens (and of the supplier page,
// which shows current accounts the same way).

#include "core/formato.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace clientes_ui {

// Amount in the plain style: pesos with exactly two decimals, "." as the
// decimal point, no grouping, the sign first ("12.50", "-5.00").
using ::montoPlano;

// The colour of a current-account balance: green below 1 cent, red when the
// debt exceeds the limit, amber otherwise (a debt within the limit or no limit).
enum class NivelSaldo { Verde, Ambar, Rojo };
NivelSaldo nivelSaldo(qint64 saldo, std::optional<qint64> limite);
QColor colorDe(NivelSaldo nivel);

inline const QColor kVerde{0x2E, 0x7D, 0x32};
inline const QColor kAmbar{0xB2, 0x6A, 0x00};
inline const QColor kRojo{0xC6, 0x28, 0x28};

// n + " venta", with "s" unless n is 1.
QString cantidadVentas(qint64 n);

// An empty body widget for a scaffold, found again by its object name.
QWidget* nuevoCuerpo(const QString& name);

}  // namespace clientes_ui
