/*
 * Reads services from the server, words their duration and check-in limit for display, and turns
 * the service form's typed values into a draft to send. Only the price can stop the form; the
 * other values pass through or become none.
 */
#include "models/servicio_model.h"

#include "core/formato.h"
#include "core/network/json_read.h"

ServicioModel ServicioModel::fromJson(const QJsonObject& o)
{
    ServicioModel s;
    s.id = json::id(o);
    s.nombre = json::texto(o, "nombre");
    s.precio = json::entero(o, "precio");
    s.duracionCantidad = json::entero(o, "duracion_cantidad");
    s.duracionUnidad = json::texto(o, "duracion_unidad");
    s.activo = json::booleano(o, "activo", true);
    s.limiteIngresos = json::enteroOpcional(o, "limite_ingresos");
    s.limitePeriodo = json::textoOpcional(o, "limite_periodo");
    return s;
}

QString ServicioModel::textoDuracion() const
{
    const bool uno = duracionCantidad == 1;
    // Any unit other than "meses" is worded as days.
    const QString unidad = duracionUnidad == QLatin1String("meses")
        ? (uno ? QStringLiteral("mes") : QStringLiteral("meses"))
        : (uno ? QStringLiteral("día") : QStringLiteral("días"));
    return QString::number(duracionCantidad) + QLatin1Char(' ') + unidad;
}

QString ServicioModel::textoLimite() const
{
    if (!limiteIngresos) return QStringLiteral("Ingresos ilimitados");
    return QString::number(*limiteIngresos)
        + (limitePeriodo == QStringLiteral("semana") ? QStringLiteral(" ingresos por semana")
                                                     : QStringLiteral(" ingresos en total"));
}

namespace {
std::optional<qint64> entero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
}  // namespace

std::variant<ServicioBorrador, QString> validarServicio(const ServicioFormEntrada& e)
{
    const auto precio = leerMonto(e.precio.trimmed());
    // A price that leerMonto cannot read, or one below zero, stops the form; zero is allowed.
    if (!precio || *precio < 0) return kPrecioInvalido;
    ServicioBorrador b;
    b.nombre = e.nombre.trimmed();
    b.precio = *precio;
    b.duracionCantidad = entero(e.duracion);
    b.duracionUnidad = e.unidad;
    if (e.limitar) {
        b.limiteIngresos = entero(e.ingresos);
        // The period is kept as chosen even when the count is not a number.
        b.limitePeriodo = e.periodo;
    }
    b.activo = e.activo;
    return b;
}
