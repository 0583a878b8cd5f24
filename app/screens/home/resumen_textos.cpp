/*
 * Turns the session name, the day's sales, the cash state, the expirations and the notices into
 * plain texts, tones and border flags, with no widgets involved. The cash and expirations cards
 * share sinDatos, which settles loading and failure before any value is read. The two notice
 * halves split one list by its "stock" type.
 */
#include "screens/home/resumen_textos.h"

#include "core/formato.h"

namespace resumen {

QString primeraPalabra(const QString& nombre)
{
    // Only a space counts as a blank. "Ana María" gives "Ana", and a name without spaces comes
    // back whole.
    const qsizetype blanco = nombre.indexOf(QLatin1Char(' '));
    return blanco < 0 ? nombre : nombre.left(blanco);
}

QString lineaSaludo(const QTime& hora, const QString& nombre)
{
    const QString palabra = primeraPalabra(nombre);
    const QString base = saludo(hora);
    return palabra.isEmpty() ? base : base + QStringLiteral(", ") + palabra;
}

QString cantidadDeVentas(qint64 cantidad)
{
    // Zero gives "0 ventas"; only exactly one takes the singular.
    return cantidad == 1 ? QStringLiteral("1 venta") : QString::number(cantidad) + QStringLiteral(" ventas");
}

QList<Renglon> desglose(const VentaResumenPeriodo& dia)
{
    QList<Renglon> out;
    // A total of zero or below yields no rows, even if a single method carries an amount.
    if (dia.total <= 0) return out;
    // The order is fixed and does not depend on the amounts.
    const QList<Renglon> todos{
        {QStringLiteral("Efectivo"), dia.efectivo},
        {QStringLiteral("Tarjeta"), dia.tarjeta},
        {QStringLiteral("Transferencia"), dia.transferencia},
        {QStringLiteral("Mercado Pago"), dia.mercadoPagoDirecto},
        {QStringLiteral("Cuenta corriente"), dia.cuentaCorriente},
    };
    for (const Renglon& r : todos)
        if (r.monto > 0) out.append(r);
    return out;
}

const char* nombreDeTono(Tono tono)
{
    switch (tono) {
    case Tono::exito: return "exito";
    case Tono::alerta: return "alerta";
    case Tono::peligro: return "peligro";
    case Tono::neutro: break;
    }
    // Neutral maps to the empty name, which the widgets use to clear a tone.
    return "";
}

namespace {

// A card whose value is not there yet: its error, or "Cargando…", under the
// neutral title. False when the value is there to show.
template <class T> bool sinDatos(Tarjeta& t, const AsyncValue<T>& estado)
{
    // An error is shown only when no reload is under way. An error during a reload shows as
    // loading.
    if (estado.hasError() && !estado.isLoading()) {
        t.detalle = estado.errorText();
        t.error = true;
        return true;
    }
    if (estado.isLoading() || !estado.hasData()) {
        t.cargando = true;
        t.detalle = QStringLiteral("Cargando…");
        return true;
    }
    return false;
}

}  // namespace

Tarjeta tarjetaCaja(const EstadoCaja& estado)
{
    Tarjeta t;
    t.titulo = QStringLiteral("Caja");
    // While loading or failing, the title stays the neutral "Caja".
    if (sinDatos(t, estado)) return t;
    const std::optional<CajaModel>& caja = estado.value();
    // A loaded state with no model means the cash is closed.
    if (caja) {
        t.titulo = QStringLiteral("Caja abierta");
        // An open cash may come without its summary, and then the cash figure is reported as
        // unknown.
        t.detalle = caja->resumen ? QStringLiteral("En efectivo: ") + pesosDeCentavos(caja->resumen->totalEfectivo)
                                  : QStringLiteral("Sin datos del efectivo");
        t.tono = Tono::exito;
    } else {
        t.titulo = QStringLiteral("Caja cerrada");
        t.detalle = QStringLiteral("Abrila para empezar a vender");
    }
    return t;
}

Tarjeta tarjetaSocios(const AsyncValue<VencimientosModel>& estado)
{
    Tarjeta t;
    t.titulo = QStringLiteral("Vencimientos");
    if (sinDatos(t, estado)) return t;
    const qint64 porVencer = estado.value().porVencer;
    const qint64 vencidos = estado.value().vencidos;
    t.titulo = porVencer == 1 ? QStringLiteral("1 socio por vencer")
        : porVencer > 0       ? QString::number(porVencer) + QStringLiteral(" socios por vencer")
                              : QStringLiteral("Nadie vence pronto");
    t.detalle = vencidos == 1 ? QStringLiteral("1 con la cuota vencida")
        : vencidos > 0        ? QString::number(vencidos) + QStringLiteral(" con la cuota vencida")
                              : QStringLiteral("Sin cuotas vencidas");
    // For example, 2 expired and 0 about to expire give peligro and a border. Neither gives exito
    // with no border.
    t.tono = vencidos > 0 ? Tono::peligro : porVencer > 0 ? Tono::alerta : Tono::exito;
    t.borde = vencidos > 0 || porVencer > 0;
    return t;
}

// Adds up the quantities of "stock" notices; any one of them with alerta set raises the tone to
// peligro. Quantities of 3 and 2 give "5 productos para reponer".
Tarjeta mitadStock(const QList<Aviso>& avisos)
{
    qint64 suma = 0;
    bool alerta = false;
    for (const Aviso& a : avisos) {
        if (a.tipo != QLatin1String("stock")) continue;
        suma += a.cantidad;
        alerta = alerta || a.alerta;
    }
    Tarjeta t;
    t.titulo = suma == 1 ? QStringLiteral("1 producto para reponer")
        : suma > 0       ? QString::number(suma) + QStringLiteral(" productos para reponer")
                         : QStringLiteral("Stock en orden");
    t.detalle = suma > 0 ? QStringLiteral("Ver el informe de faltantes") : QStringLiteral("Nada llegó a su mínimo");
    // A sum of zero or less counts as stock in order, whatever the alerta flags say.
    t.tono = suma <= 0 ? Tono::exito : alerta ? Tono::peligro : Tono::alerta;
    t.borde = suma > 0;
    return t;
}

// Counts every notice that is not of type "stock". This half never sets a border, so it stays
// neutral when there is nothing to count.
Tarjeta mitadOtrosAvisos(const QList<Aviso>& avisos)
{
    qint64 suma = 0;
    for (const Aviso& a : avisos)
        if (a.tipo != QLatin1String("stock")) suma += a.cantidad;
    Tarjeta t;
    t.titulo = suma == 1 ? QStringLiteral("1 aviso")
        : suma > 0       ? QString::number(suma) + QStringLiteral(" avisos")
                         : QStringLiteral("Sin otros avisos");
    t.detalle = QStringLiteral("Notificaciones");
    t.tono = suma > 0 ? Tono::peligro : Tono::neutro;
    return t;
}

}  // namespace resumen
