#include "models/arca_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/nombre_archivo.h"
#include "models/model_json.h"

#include <cstdlib>

ArcaEstado ArcaEstado::fromJson(const QJsonObject& json)
{
    ArcaEstado e;
    e.activo = json::booleano(json, "activo");
    e.ambiente = json::textoOpcional(json, "ambiente");
    e.condicionIva = json::textoOpcional(json, "condicion_iva");
    e.razonSocial = json::textoOpcional(json, "razon_social");
    e.cuit = json::textoOpcional(json, "cuit");
    e.domicilio = json::textoOpcional(json, "domicilio");
    e.ingresosBrutos = json::textoOpcional(json, "ingresos_brutos");
    e.inicioActividades = json::textoOpcional(json, "inicio_actividades");
    return e;
}

ComprobanteArcaModel ComprobanteArcaModel::fromJson(const QJsonObject& json)
{
    ComprobanteArcaModel c;
    c.id = json::id(json, "id");
    c.estado = json::textoOpcional(json, "estado").value_or(c.estado);
    c.letra = json::texto(json, "letra");
    c.tipo = json::entero(json, "tipo");
    c.nombreTipo = json::textoOpcional(json, "nombre_tipo").value_or(QStringLiteral("Factura ") + c.letra);
    json::entero(json, "punto_venta");  // validated, not kept
    c.importeTotal = json::entero(json, "importe_total");
    c.importeNeto = json::entero(json, "importe_neto");
    c.importeIva = json::enteroOpcional(json, "importe_iva").value_or(0);
    c.docTipo = json::enteroOpcional(json, "doc_tipo").value_or(99);
    const QJsonValue nro = json.value(QLatin1String("doc_nro"));
    if (nro.isString()) c.docNro = nro.toString();
    else if (nro.isDouble())
        c.docNro = json::esEntero(nro) ? QString::number(qint64(nro.toDouble())) : QString::number(nro.toDouble());
    else if (nro.isBool()) c.docNro = nro.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    c.ambiente = json::textoOpcional(json, "ambiente").value_or(c.ambiente);
    c.condicionIvaReceptor = json::enteroOpcional(json, "condicion_iva_receptor").value_or(5);
    json::enteroOpcional(json, "numero");  // validated, not kept
    c.numeroCompleto = json::textoOpcional(json, "numero_completo");
    c.fecha = arca::fechaComprobante(json::textoOpcional(json, "fecha"));
    c.cae = json::textoOpcional(json, "cae");
    c.caeVence = arca::fechaComprobante(json::textoOpcional(json, "cae_vence"));
    c.qrUrl = json::textoOpcional(json, "qr_url");
    c.error = json::textoOpcional(json, "error");
    c.ivaDetalle = model_json::listaOpcional(json, "iva_detalle", [](const QJsonObject& o) {
        IvaDetalle d;
        d.alicuota = json::numero(o, "alicuota");
        d.base = json::entero(o, "base");
        d.importe = json::entero(o, "importe");
        return d;
    });
    return c;
}

QString ComprobanteArcaModel::_archivo() const
{
    return nombreArchivoSeguro(nombreTipo + QLatin1Char(' ') + numeroCompleto.value_or(QString())
                               + QStringLiteral(".pdf"));
}

namespace arca {

std::optional<QDate> fechaComprobante(const std::optional<QString>& texto)
{
    if (!texto || texto->size() < 10) return std::nullopt;
    const QDate d = QDate::fromString(texto->left(10), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString fechaImpresa(const std::optional<QDate>& fecha)
{
    if (!fecha) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(fecha->day(), 2, 10, QLatin1Char('0'))
        .arg(fecha->month(), 2, 10, QLatin1Char('0'))
        .arg(fecha->year());
}

QString condicionReceptor(qint64 codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("IVA Responsable Inscripto");
    case 4: return QStringLiteral("IVA Sujeto Exento");
    case 6: return QStringLiteral("Responsable Monotributo");
    default: return QStringLiteral("Consumidor Final");
    }
}

QString condicionEmisor(const std::optional<QString>& clave)
{
    if (clave == QLatin1String("monotributista")) return QStringLiteral("Responsable Monotributo");
    if (clave == QLatin1String("responsable_inscripto")) return QStringLiteral("IVA Responsable Inscripto");
    if (clave == QLatin1String("exento")) return QStringLiteral("IVA Sujeto Exento");
    return {};
}

QString alicuotaImpresa(double alicuota)
{
    const qint64 decimas = qRound64(alicuota * 10);
    if (decimas % 10 == 0) return QString::number(decimas / 10);
    QString t = QString::number(alicuota, 'f', 2);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

qint64 netoSinIva(qint64 importe, double alicuota)
{
    const qint64 divisor = 1000 + qRound64(alicuota * 10);
    if (divisor <= 0) return importe;
    const qint64 n = importe * 1000;
    const qint64 q = (2 * std::llabs(n) + divisor) / (2 * divisor);
    return n < 0 ? -q : q;
}

}  // namespace arca
