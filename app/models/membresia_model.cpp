#include "models/membresia_model.h"

#include "core/formato.h"
#include "core/network/json_read.h"

MembresiaModel MembresiaModel::fromJson(const QJsonObject& o)
{
    MembresiaModel m;
    m.id = json::id(o);
    m.servicioNombre = json::texto(o, "servicio_nombre");
    m.precio = json::entero(o, "precio");
    m.inicio = json::texto(o, "inicio");
    m.vence = json::texto(o, "vence");
    m.estado = json::textoOpcional(o, "estado").value_or(QStringLiteral("activa"));
    m.vigente = json::booleano(o, "vigente", false);
    m.diasRestantes = json::enteroOpcional(o, "dias_restantes").value_or(0);
    m.congeladaDesde = json::textoOpcional(o, "congelada_desde");
    return m;
}

bool MembresiaModel::pendienteDeInicio() const
{
    return !cancelada() && !congelada() && !vigente && diasRestantes >= 0;
}

MembresiaModel::Estado MembresiaModel::estadoActual() const
{
    if (cancelada()) return Estado::Cancelada;
    if (congelada()) return Estado::Congelada;
    if (pendienteDeInicio()) return Estado::PendienteDeInicio;
    if (!vigente) return Estado::Vencida;
    if (diasRestantes == 0) return Estado::VenceHoy;
    return Estado::Vigente;
}

QString MembresiaModel::lineaDeEstado() const
{
    switch (estadoActual()) {
    case Estado::Cancelada: return QStringLiteral("Cancelado");
    case Estado::Congelada: return QStringLiteral("Congelado desde el ") + fechaDeSocio(congeladaDesde);
    case Estado::PendienteDeInicio: return QStringLiteral("Empieza el ") + fechaDeSocio(inicio);
    case Estado::Vencida: return QStringLiteral("Venció el ") + fechaDeSocio(vence);
    case Estado::VenceHoy: return QStringLiteral("Vence hoy");
    case Estado::Vigente: return QStringLiteral("Vence el %1 (%2 días)").arg(fechaDeSocio(vence)).arg(diasRestantes);
    }
    return {};
}

MembresiaModel::Icono MembresiaModel::icono() const
{
    if (congelada()) return Icono::Copo;
    if (vigente) return Icono::Tilde;
    return Icono::Cruz;
}
