#include "models/detalle_de_cambio.h"

#include "core/formato.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

bool esPrecio(const QString& clave)
{
    return clave == QLatin1String("precio") || clave == QLatin1String("precio_venta")
        || clave == QLatin1String("precio_costo") || clave == QLatin1String("precio_promocional");
}

QString numero(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9e15) return QString::number(qint64(v));
    return QString::number(v);
}

// A value of a change as the history shows it.
QString valor(const QString& clave, const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull()) return QStringLiteral("(vacío)");
    if (v.isBool()) return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    if (v.isDouble()) {
        if (esPrecio(clave)) return pesosPlano(qint64(std::llround(v.toDouble())));
        return numero(v.toDouble());
    }
    if (v.isString()) return v.toString().isEmpty() ? QStringLiteral("(vacío)") : v.toString();
    if (v.isArray()) {
        QStringList partes;
        for (const QJsonValue& e : v.toArray()) partes << valor(clave, e);
        return partes.join(QStringLiteral(", "));
    }
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

QString lista(const QJsonValue& v)
{
    QStringList partes;
    for (const QJsonValue& e : v.toArray()) partes << (e.isString() ? e.toString() : valor({}, e));
    return partes.join(QStringLiteral(", "));
}

QString creado(const QString& entidad)
{
    static const QHash<QString, QString> frases{
        {QStringLiteral("ficha"), QStringLiteral("Creó la ficha")},
        {QStringLiteral("membresia"), QStringLiteral("Asignó un servicio")},
        {QStringLiteral("servicio"), QStringLiteral("Creó el servicio")},
        {QStringLiteral("articulo"), QStringLiteral("Creó el artículo")},
        {QStringLiteral("empleado"), QStringLiteral("Creó el empleado")},
        {QStringLiteral("tablet"), QStringLiteral("Activó el modo ingreso")},
        {QStringLiteral("configuracion"), QStringLiteral("Configuró los ingresos")},
    };
    return frases.value(entidad, QStringLiteral("Creó el socio"));
}

// The lines of one changed field.
QStringList lineas(const QString& clave, const QJsonValue& v)
{
    const QString etiqueta = etiquetaDeCampo(clave);
    if (!v.isObject()) return {etiqueta + QStringLiteral(": ") + valor(clave, v)};
    const QJsonObject o = v.toObject();
    if (clave == QLatin1String("permisos")) {
        QStringList out;
        const QString agregados = lista(o.value(QLatin1String("agregados")));
        const QString quitados = lista(o.value(QLatin1String("quitados")));
        if (!agregados.isEmpty()) out << QStringLiteral("Permisos agregados: ") + agregados;
        if (!quitados.isEmpty()) out << QStringLiteral("Permisos quitados: ") + quitados;
        return out;
    }
    if (o.value(QLatin1String("sensible")) == QJsonValue(true)) return {etiqueta + QStringLiteral(": se modificó")};
    return {etiqueta + QStringLiteral(": ") + valor(clave, o.value(QLatin1String("antes"))) + QStringLiteral(" → ")
            + valor(clave, o.value(QLatin1String("despues")))};
}

}  // namespace

QString etiquetaDeCampo(const QString& clave)
{
    static const QHash<QString, QString> etiquetas{
        {QStringLiteral("nombre"), QStringLiteral("Nombre")},
        {QStringLiteral("dni"), QStringLiteral("DNI")},
        {QStringLiteral("dni_cuit"), QStringLiteral("DNI")},
        {QStringLiteral("telefono"), QStringLiteral("Teléfono")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("direccion"), QStringLiteral("Dirección")},
        {QStringLiteral("activo"), QStringLiteral("Activo")},
        {QStringLiteral("fecha_nacimiento"), QStringLiteral("Nacimiento")},
        {QStringLiteral("sexo"), QStringLiteral("Sexo")},
        {QStringLiteral("contacto_emergencia_nombre"), QStringLiteral("Contacto de emergencia")},
        {QStringLiteral("contacto_emergencia_telefono"), QStringLiteral("Teléfono de emergencia")},
        {QStringLiteral("contacto_emergencia_vinculo"), QStringLiteral("Vínculo de emergencia")},
        {QStringLiteral("observaciones"), QStringLiteral("Observaciones")},
        {QStringLiteral("apto_medico_vence"), QStringLiteral("Vencimiento del apto")},
        {QStringLiteral("alerta_salud"), QStringLiteral("Alerta de salud")},
        {QStringLiteral("consentimiento_salud_at"), QStringLiteral("Autorización de datos de salud")},
        {QStringLiteral("consentimiento_salud_user_id"), QStringLiteral("Registró la autorización")},
        {QStringLiteral("grupo_sanguineo"), QStringLiteral("Grupo sanguíneo")},
        {QStringLiteral("obra_social"), QStringLiteral("Obra social")},
        {QStringLiteral("numero_afiliado"), QStringLiteral("N.º de afiliado")},
        {QStringLiteral("alergias"), QStringLiteral("Alergias")},
        {QStringLiteral("condiciones_medicas"), QStringLiteral("Condiciones médicas")},
        {QStringLiteral("medicacion"), QStringLiteral("Medicación")},
        {QStringLiteral("lesiones"), QStringLiteral("Lesiones")},
        {QStringLiteral("restricciones"), QStringLiteral("Restricciones")},
        {QStringLiteral("observaciones_medicas"), QStringLiteral("Observaciones médicas")},
        {QStringLiteral("porcentaje_descuento"), QStringLiteral("Descuento (%)")},
        {QStringLiteral("estado"), QStringLiteral("Estado")},
        {QStringLiteral("precio"), QStringLiteral("Precio")},
        {QStringLiteral("precio_venta"), QStringLiteral("Precio de venta")},
        {QStringLiteral("precio_costo"), QStringLiteral("Precio de costo")},
        {QStringLiteral("precio_promocional"), QStringLiteral("Precio promocional")},
        {QStringLiteral("descripcion"), QStringLiteral("Descripción")},
        {QStringLiteral("duracion_cantidad"), QStringLiteral("Duración")},
        {QStringLiteral("duracion_unidad"), QStringLiteral("Unidad de duración")},
        {QStringLiteral("limite_ingresos"), QStringLiteral("Límite de ingresos")},
        {QStringLiteral("limite_periodo"), QStringLiteral("Período del límite")},
        {QStringLiteral("tolerancia_dias"), QStringLiteral("Días de tolerancia")},
        {QStringLiteral("aviso_dias"), QStringLiteral("Días de aviso")},
        {QStringLiteral("role"), QStringLiteral("Rol")},
        {QStringLiteral("status"), QStringLiteral("Estado")},
        {QStringLiteral("comision_porcentaje"), QStringLiteral("Comisión (%)")},
    };
    return etiquetas.value(clave, clave);
}

QString detalleDeCambio(const SocioCambioModel& e)
{
    const QString& accion = e.accion;
    if (accion == QLatin1String("creado")) return creado(e.entidad);
    if (accion == QLatin1String("eliminado")) return QStringLiteral("Lo eliminó");
    if (accion == QLatin1String("anulada"))
        return QStringLiteral("Anuló la venta #") + valor({}, e.cambio(QStringLiteral("numero"))) + QStringLiteral(": ")
            + valor({}, e.cambio(QStringLiteral("motivo")));
    if (accion == QLatin1String("desactivada")) return QStringLiteral("Desactivó el modo ingreso");
    if (accion == QLatin1String("ingreso_manual")) {
        const QJsonValue nota = e.cambio(QStringLiteral("nota"));
        if (nota.isString() && !nota.toString().isEmpty())
            return QStringLiteral("Lo dejó pasar a mano: ") + nota.toString();
        return QStringLiteral("Lo dejó pasar a mano");
    }
    QStringList out;
    for (const auto& [clave, v] : e.cambios) out << lineas(clave, v);
    return out.join(QLatin1Char('\n'));
}
