#pragma once
// What the day summary of the home says, as plain values: the greeting, the
// sales figures and the three status cards. The widgets only draw them.

#include "controllers/caja_controller.h"
#include "core/state/async_value.h"
#include "models/vencimiento_model.h"
#include "models/ventas_estadisticas_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace resumen {

// The text before the first blank of the name, as it stands: a name that
// begins with a blank has an empty first word.
QString primeraPalabra(const QString& nombre);
// "Buen día, Ana" (the greeting alone when the first word is empty).
QString lineaSaludo(const QTime& hora, const QString& nombre);

// "1 venta", "n ventas".
QString cantidadDeVentas(qint64 cantidad);

struct Renglon {
    QString etiqueta;
    qint64 monto = 0;
    bool operator==(const Renglon&) const = default;
};
// The day's amounts by payment method, in their fixed order, only those
// above zero; nothing when the total is not above zero.
QList<Renglon> desglose(const VentaResumenPeriodo& dia);

// The tones that carry meaning on the cards.
enum class Tono { neutro, exito, alerta, peligro };
const char* nombreDeTono(Tono tono);

struct Tarjeta {
    QString titulo;
    QString detalle;
    Tono tono = Tono::neutro;
    bool borde = false;  // the border takes the tone only when there is something to show
    bool cargando = false;
    bool error = false;
    bool operator==(const Tarjeta&) const = default;
};

Tarjeta tarjetaCaja(const EstadoCaja& estado);
Tarjeta tarjetaSocios(const AsyncValue<VencimientosModel>& estado);

// One notification as the home counts it.
struct Aviso {
    QString tipo;
    qint64 cantidad = 0;
    bool alerta = false;
};
Tarjeta mitadStock(const QList<Aviso>& avisos);
Tarjeta mitadOtrosAvisos(const QList<Aviso>& avisos);

}  // namespace resumen
