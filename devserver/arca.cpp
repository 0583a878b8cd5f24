// "/arca/estado", "/ventas/{id}/facturar", "/ventas/{id}/factura/enlace" and
// the public invoice page: a believable tax authority. The letter follows
// the issuer's VAT condition and the customer (a registered issuer invoices
// A, type 1, to a registered customer with a CUIT and B, type 6, to anyone
// else; a simplified or exempt issuer invoices C, type 11); numbers run per
// environment, point of sale and type; an authorised voucher gets a 14-digit
// CAE that expires 10 days later and the QR text in the authority's published
// form. A receiver CUIT with a wrong check digit is rejected; with the
// authority unreachable (--arca-down-ms) vouchers stay pending and a timer
// asks for them again once it answers.
#include "arca.h"

#include "clientes.h"
#include "common.h"
#include "context.h"
#include "db.h"
#include "enlaces.h"
#include "http.h"
#include "options.h"
#include "server.h"

#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace devserver {

namespace {

// The address the authority publishes for voucher QR codes; the voucher data
// follows as base64 JSON.
constexpr auto kQrBase = "https://www.afip.gob.ar/fe/qr/?p=";
constexpr int kDiasVenceCae = 10;

struct Simulacion {
    QElapsedTimer desdeInicio;
    qint64 caidaMs = 0;  // negative: never answers
};
Simulacion& simulacion()
{
    static Simulacion s;
    return s;
}

std::optional<ArcaConfiguracion> cargarConfiguracion(Db& db, const QString& tenantId)
{
    Query q(db.sql(),
            "SELECT cuit, razon_social, condicion_iva, punto_venta, concepto, ambiente, activo, inicio_actividades, "
            "ingresos_brutos, domicilio, certificado_vence FROM arca_configuracion WHERE tenant_id = ?",
            tenantId);
    if (!q.next()) return std::nullopt;
    ArcaConfiguracion c;
    c.tenantId = tenantId;
    c.cuit = q.text(0);
    c.razonSocial = q.text(1);
    c.condicionIva = q.text(2);
    c.puntoVenta = q.integer(3);
    c.concepto = q.integer(4);
    c.ambiente = q.text(5);
    c.activo = q.boolean(6);
    c.inicioActividades = q.optText(7);
    c.ingresosBrutos = q.optText(8);
    c.domicilio = q.optText(9);
    c.certificadoVence = q.optText(10);
    return c;
}

QString soloDigitos(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit()) digits.append(c);
    return digits;
}

// The receiver as the authority reads it: document type (80 CUIT, 96 DNI,
// 99 none) and number, and the VAT condition code (1 registered, 4 exempt,
// 5 final consumer, 6 simplified regime).
struct Receptor {
    int docTipo = 99;
    QString docNro = QStringLiteral("0");
    int condicion = 5;
    bool registrado = false;
};

Receptor receptorDe(const std::optional<ClienteRow>& cliente)
{
    Receptor r;
    if (!cliente) return r;
    const QString& condicion = cliente->condicionIva;
    r.registrado = condicion == QLatin1String("responsable_inscripto");
    r.condicion = r.registrado                         ? 1
        : condicion == QLatin1String("exento")         ? 4
        : condicion == QLatin1String("monotributista") ? 6
                                                       : 5;
    const QString digits = soloDigitos(cliente->dniCuit.value_or(QString()));
    if (digits.size() == 11) {
        r.docTipo = 80;
        r.docNro = digits;
    } else if (digits.size() == 7 || digits.size() == 8) {
        r.docTipo = 96;
        r.docNro = digits;
    }
    return r;
}

struct Letra {
    QString letra;
    int tipo;
};

Letra letraPara(const ArcaConfiguracion& config, const Receptor& receptor)
{
    if (config.condicionIva != QLatin1String("responsable_inscripto")) return {QStringLiteral("C"), 11};
    if (receptor.registrado && receptor.docTipo == 80) return {QStringLiteral("A"), 1};
    return {QStringLiteral("B"), 6};
}

// a / b rounded half away from zero (b > 0).
qint64 dividirRedondeando(__int128 a, __int128 b)
{
    const __int128 magnitude = (a < 0 ? -a : a);
    const __int128 q = (2 * magnitude + b) / (2 * b);
    return qint64(a < 0 ? -q : q);
}

struct Importes {
    qint64 neto = 0;
    qint64 iva = 0;
    QJsonArray detalle;
};

// Net and VAT per rate of the sale's lines, after the sale's discount shared
// out in proportion (the last rate takes the remainder, so neto + iva is the
// sale's total exactly). Letter C itemises no VAT.
Importes importesDe(Db& db, const QString& ventaId, qint64 total, qint64 subtotal, const QString& letra)
{
    Importes importes;
    if (letra == QLatin1String("C")) {
        importes.neto = total;
        return importes;
    }
    struct Grupo {
        qint64 decimas;  // rate in tenths of a percent
        qint64 bruto;
    };
    QList<Grupo> grupos;
    Query q(db.sql(),
            "SELECT CAST(ROUND(alicuota_iva * 10) AS INTEGER), SUM(subtotal) FROM venta_items WHERE venta_id = ? "
            "GROUP BY 1 ORDER BY 1 DESC",
            ventaId);
    while (q.next()) grupos.append({q.integer(0), q.integer(1)});
    qint64 repartido = 0;
    for (int i = 0; i < grupos.size(); ++i) {
        const Grupo& grupo = grupos[i];
        const qint64 conDescuento = i + 1 == grupos.size()
            ? total - repartido
            : (subtotal > 0 ? dividirRedondeando(__int128(grupo.bruto) * total, subtotal) : 0);
        repartido += conDescuento;
        const qint64 base = dividirRedondeando(__int128(conDescuento) * 1000, 1000 + grupo.decimas);
        const qint64 iva = conDescuento - base;
        importes.neto += base;
        importes.iva += iva;
        const double alicuota = double(grupo.decimas) / 10.0;
        importes.detalle.append(QJsonObject{
            {QStringLiteral("alicuota"), alicuota}, {QStringLiteral("base"), base}, {QStringLiteral("importe"), iva}});
    }
    return importes;
}

QString caeNuevo()
{
    QString cae = QStringLiteral("7");
    for (int i = 0; i < 13; ++i) cae.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return cae;
}

qint64 siguienteNumero(Db& db, const QString& tenantId, const QString& ambiente, qint64 puntoVenta, int tipo)
{
    Query(db.sql(),
          "INSERT INTO arca_numeracion (tenant_id, ambiente, punto_venta, tipo, ultimo) VALUES (?, ?, ?, ?, 1) "
          "ON CONFLICT (tenant_id, ambiente, punto_venta, tipo) DO UPDATE SET ultimo = ultimo + 1",
          tenantId, ambiente, puntoVenta, tipo)
        .exec();
    Query q(db.sql(),
            "SELECT ultimo FROM arca_numeracion WHERE tenant_id = ? AND ambiente = ? AND punto_venta = ? AND tipo = ?",
            tenantId, ambiente, puntoVenta, tipo);
    q.next();
    return q.integer(0);
}

QString numeroCompleto(qint64 puntoVenta, qint64 numero)
{
    return QStringLiteral("%1-%2").arg(puntoVenta, 5, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
}

// Centavos as a JSON number in pesos with two decimals ("12345.60").
QString importeJson(qint64 centavos)
{
    const qint64 magnitude = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// "$ 12.345,60", the way amounts read in Argentina.
QString pesos(qint64 centavos)
{
    const qint64 magnitude = centavos < 0 ? -centavos : centavos;
    QString enteros = QString::number(magnitude / 100);
    for (int i = enteros.size() - 3; i > 0; i -= 3) enteros.insert(i, QLatin1Char('.'));
    return QStringLiteral("%1$ %2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString(), enteros)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

constexpr const char* kComprobanteColumns
    = "id, venta_id, estado, letra, tipo, punto_venta, numero, importe_total, importe_neto, importe_iva, iva_detalle, "
      "doc_tipo, doc_nro, condicion_iva_receptor, ambiente, cuit_emisor, fecha, cae, cae_vence, error";

QString qrUrl(const Query& q)
{
    // The authority's field order, numbers as numbers.
    const QString datos
        = QStringLiteral("{\"ver\":1,\"fecha\":\"%1\",\"cuit\":%2,\"ptoVta\":%3,\"tipoCmp\":%4,\"nroCmp\":%5,"
                         "\"importe\":%6,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":%7,\"nroDocRec\":%8,"
                         "\"tipoCodAut\":\"E\",\"codAut\":%9}")
              .arg(q.text(16), q.text(15))
              .arg(q.integer(5))
              .arg(q.integer(4))
              .arg(q.integer(6))
              .arg(importeJson(q.integer(7)))
              .arg(q.integer(11))
              .arg(q.text(12), q.text(17));
    return QLatin1String(kQrBase) + QString::fromLatin1(datos.toUtf8().toBase64());
}

QJsonObject comprobanteFrom(const Query& q)
{
    const QString letra = q.text(3);
    QJsonObject c{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("venta_id"), q.text(1)},
        {QStringLiteral("estado"), q.text(2)},
        {QStringLiteral("letra"), letra},
        {QStringLiteral("tipo"), q.integer(4)},
        {QStringLiteral("nombre_tipo"), QStringLiteral("Factura ") + letra},
        {QStringLiteral("punto_venta"), q.integer(5)},
        {QStringLiteral("importe_total"), q.integer(7)},
        {QStringLiteral("importe_neto"), q.integer(8)},
        {QStringLiteral("importe_iva"), q.integer(9)},
        {QStringLiteral("iva_detalle"), QJsonDocument::fromJson(q.text(10).toUtf8()).array()},
        {QStringLiteral("doc_tipo"), q.integer(11)},
        {QStringLiteral("doc_nro"), q.text(12)},
        {QStringLiteral("condicion_iva_receptor"), q.integer(13)},
        {QStringLiteral("ambiente"), q.text(14)},
    };
    if (!q.isNull(6)) {
        c.insert(QStringLiteral("numero"), q.integer(6));
        c.insert(QStringLiteral("numero_completo"), numeroCompleto(q.integer(5), q.integer(6)));
    }
    if (!q.isNull(16)) c.insert(QStringLiteral("fecha"), q.text(16));
    if (!q.isNull(17)) {
        c.insert(QStringLiteral("cae"), q.text(17));
        c.insert(QStringLiteral("cae_vence"), q.text(18));
        c.insert(QStringLiteral("qr_url"), qrUrl(q));
    }
    if (!q.isNull(19)) c.insert(QStringLiteral("error"), q.text(19));
    return c;
}

QJsonObject comprobantePorId(Db& db, const QString& id)
{
    const std::string sql = std::string("SELECT ") + kComprobanteColumns + " FROM comprobantes_arca WHERE id = ?";
    Query q(db.sql(), sql.c_str(), id);
    q.next();
    return comprobanteFrom(q);
}

// Every pending voucher of a completed sale, asked for again when the
// authority answers.
void reintentarPendientes(Db& db)
{
    if (!arcaResponde()) return;
    QList<std::pair<QString, QString>> pendientes;
    Query q(db.sql(),
            "SELECT c.tenant_id, c.venta_id FROM comprobantes_arca c JOIN ventas v ON v.id = c.venta_id "
            "WHERE c.estado = 'pendiente' AND v.estado = 'completada' ORDER BY c.created_at");
    while (q.next()) pendientes.append({q.text(0), q.text(1)});
    if (pendientes.isEmpty()) return;
    try {
        SQLite::Transaction transaction(db.sql());
        for (const auto& [tenantId, ventaId] : pendientes) {
            try {
                pedirComprobante(db, tenantId, ventaId, QDateTime::currentDateTimeUtc(), true);
            } catch (const HttpError&) {
                // Invoicing was switched off meanwhile: it stays pending.
            }
        }
        transaction.commit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvale-devserver: no se pudieron pedir las facturas pendientes: %s\n", error.what());
    }
}

QString paginaFactura(Db& db, const QString& tenantId, const QString& comprobanteId)
{
    const std::string sql = std::string("SELECT ") + kComprobanteColumns
        + " FROM comprobantes_arca WHERE tenant_id = ? AND id = ? AND estado = 'autorizado'";
    Query q(db.sql(), sql.c_str(), tenantId, comprobanteId);
    if (!q.next()) return {};
    const QJsonObject c = comprobanteFrom(q);
    const QString ventaId = q.text(1);
    const auto config = cargarConfiguracion(db, tenantId);
    Query venta(db.sql(),
                "SELECT v.descuento, c.nombre FROM ventas v LEFT JOIN clientes c ON c.id = v.cliente_id "
                "WHERE v.id = ?",
                ventaId);
    venta.next();
    const auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    const QString letra = c.value(QStringLiteral("letra")).toString();
    const QString nombreTipo = c.value(QStringLiteral("nombre_tipo")).toString();
    const QString numero = c.value(QStringLiteral("numero_completo")).toString();

    QString html;
    if (c.value(QStringLiteral("ambiente")).toString() != QLatin1String("produccion"))
        html += QStringLiteral("<p class=\"banda\">COMPROBANTE DE PRUEBA (homologación) - SIN VALIDEZ FISCAL</p>");
    html += QStringLiteral("<p><span class=\"letra\">%1</span> <span class=\"muted\">COD. %2</span></p>")
                .arg(esc(letra))
                .arg(c.value(QStringLiteral("tipo")).toInt(), 3, 10, QLatin1Char('0'));
    html += QStringLiteral("<h1>%1 N° %2</h1>").arg(esc(nombreTipo), esc(numero));
    if (config) {
        html += QStringLiteral("<p><strong>%1</strong><br>CUIT %2").arg(esc(config->razonSocial), esc(config->cuit));
        if (config->domicilio) html += QStringLiteral("<br>%1").arg(esc(*config->domicilio));
        html += QStringLiteral("</p>");
    }
    html += QStringLiteral("<p>Fecha: %1<br>Cliente: %2</p>")
                .arg(esc(c.value(QStringLiteral("fecha")).toString()),
                     esc(venta.isNull(1) ? QStringLiteral("Consumidor final") : venta.text(1)));

    html += QStringLiteral("<table><tr><th class=\"num\">Cant.</th><th>Descripción</th><th class=\"num\">P. unit.</th>"
                           "<th class=\"num\">Subtotal</th></tr>");
    Query items(db.sql(),
                "SELECT cantidad, descripcion, precio_unitario, subtotal FROM venta_items WHERE venta_id = ? "
                "ORDER BY orden",
                ventaId);
    while (items.next())
        html += QStringLiteral("<tr><td class=\"num\">%1</td><td>%2</td><td class=\"num\">%3</td>"
                               "<td class=\"num\">%4</td></tr>")
                    .arg(items.integer(0))
                    .arg(esc(items.text(1)), esc(pesos(items.integer(2))), esc(pesos(items.integer(3))));
    html += QStringLiteral("</table><table>");
    const auto fila = [&](const QString& label, qint64 amount) {
        html += QStringLiteral("<tr><td>%1</td><td class=\"num\">%2</td></tr>").arg(esc(label), esc(pesos(amount)));
    };
    if (venta.integer(0) > 0) fila(QStringLiteral("Descuento"), -venta.integer(0));
    if (letra == QLatin1String("A")) {
        fila(QStringLiteral("Importe neto gravado"), c.value(QStringLiteral("importe_neto")).toInteger());
        for (const QJsonValue& iva : c.value(QStringLiteral("iva_detalle")).toArray()) {
            QString alicuota = QString::number(iva[QLatin1String("alicuota")].toDouble());
            alicuota.replace(QLatin1Char('.'), QLatin1Char(','));
            fila(QStringLiteral("IVA %1%").arg(alicuota), iva[QLatin1String("importe")].toInteger());
        }
    }
    html += QStringLiteral("<tr class=\"total\"><td>TOTAL</td><td class=\"num\">%1</td></tr></table>")
                .arg(esc(pesos(c.value(QStringLiteral("importe_total")).toInteger())));
    if (letra == QLatin1String("B"))
        html += QStringLiteral("<p class=\"muted\">Régimen de Transparencia Fiscal al Consumidor (Ley 27.743) - IVA "
                               "contenido: %1</p>")
                    .arg(esc(pesos(c.value(QStringLiteral("importe_iva")).toInteger())));
    html += QStringLiteral("<p>Comprobante autorizado por ARCA<br><strong>CAE: %1</strong><br>Vencimiento del CAE: %2"
                           "</p><p><a href=\"%3\">Verificar el comprobante en ARCA</a></p>")
                .arg(esc(c.value(QStringLiteral("cae")).toString()),
                     esc(c.value(QStringLiteral("cae_vence")).toString()),
                     esc(c.value(QStringLiteral("qr_url")).toString()));
    return paginaPublica(QStringLiteral("%1 %2").arg(esc(nombreTipo), esc(numero)), html);
}

}  // namespace

bool facturacionActiva(Db& db, const QString& tenantId)
{
    const auto config = cargarConfiguracion(db, tenantId);
    return config && config->activo;
}

bool arcaResponde()
{
    const Simulacion& s = simulacion();
    if (s.caidaMs < 0) return false;
    if (s.caidaMs == 0 || !s.desdeInicio.isValid()) return true;
    return s.desdeInicio.elapsed() >= s.caidaMs;
}

bool cuitValida(const QString& digits)
{
    if (digits.size() != 11) return false;
    static constexpr int kPesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i) {
        if (!digits[i].isDigit()) return false;
        suma += digits[i].digitValue() * kPesos[i];
    }
    int verificador = 11 - suma % 11;
    if (verificador == 11) verificador = 0;
    return verificador != 10 && digits[10].digitValue() == verificador;
}

void guardarConfiguracionArca(Db& db, const ArcaConfiguracion& c)
{
    Query(db.sql(),
          "INSERT INTO arca_configuracion (tenant_id, cuit, razon_social, condicion_iva, punto_venta, concepto, "
          "ambiente, activo, tiene_clave, tiene_certificado, inicio_actividades, ingresos_brutos, domicilio, "
          "certificado_vence, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?) "
          "ON CONFLICT (tenant_id) DO UPDATE SET cuit = excluded.cuit, razon_social = excluded.razon_social, "
          "condicion_iva = excluded.condicion_iva, punto_venta = excluded.punto_venta, concepto = excluded.concepto, "
          "ambiente = excluded.ambiente, activo = excluded.activo, inicio_actividades = excluded.inicio_actividades, "
          "ingresos_brutos = excluded.ingresos_brutos, domicilio = excluded.domicilio, "
          "certificado_vence = excluded.certificado_vence, updated_at = excluded.updated_at",
          c.tenantId, c.cuit, c.razonSocial, c.condicionIva, c.puntoVenta, c.concepto, c.ambiente, c.activo,
          c.inicioActividades, c.ingresosBrutos, c.domicilio, c.certificadoVence, nowIso())
        .exec();
}

void fijarUltimoAutorizado(Db& db, const QString& tenantId, const QString& ambiente, qint64 puntoVenta, int tipo,
                           qint64 ultimo)
{
    Query(db.sql(),
          "INSERT INTO arca_numeracion (tenant_id, ambiente, punto_venta, tipo, ultimo) VALUES (?, ?, ?, ?, ?) "
          "ON CONFLICT (tenant_id, ambiente, punto_venta, tipo) DO UPDATE SET ultimo = excluded.ultimo",
          tenantId, ambiente, puntoVenta, tipo, ultimo)
        .exec();
}

QJsonObject pedirComprobante(Db& db, const QString& tenantId, const QString& ventaId, const QDateTime& momento,
                             bool autoridadResponde)
{
    Query venta(db.sql(), "SELECT estado, total, subtotal, cliente_id FROM ventas WHERE tenant_id = ? AND id = ?",
                tenantId, ventaId);
    if (!venta.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
    Query existente(db.sql(), "SELECT id, estado FROM comprobantes_arca WHERE venta_id = ?", ventaId);
    const bool hay = existente.next();
    if (hay && existente.text(1) == QLatin1String("autorizado")) return comprobantePorId(db, existente.text(0));
    const auto config = cargarConfiguracion(db, tenantId);
    if (!config || !config->activo)
        throw HttpError(422, QStringLiteral("La factura electrónica no está activada para este negocio."));
    if (venta.text(0) == QLatin1String("anulada"))
        throw HttpError(422, QStringLiteral("La venta está anulada: no se puede facturar."));

    std::optional<ClienteRow> cliente;
    if (!venta.isNull(3)) cliente = loadCliente(db, tenantId, venta.text(3));
    const Receptor receptor = receptorDe(cliente);
    const Letra letra = letraPara(*config, receptor);
    const qint64 total = venta.integer(1);
    const Importes importes = importesDe(db, ventaId, total, venta.integer(2), letra.letra);
    const QString ahora = nowIso();
    const QString id = hay ? existente.text(0) : newId();

    QString estado = QStringLiteral("pendiente");
    std::optional<qint64> numero;
    std::optional<QString> fecha, cae, caeVence, error;
    if (!autoridadResponde) {
        error = QStringLiteral("ARCA no responde en este momento (se agotó el tiempo de espera). La factura se pide "
                               "sola apenas vuelva.");
    } else if (receptor.docTipo == 80 && !cuitValida(receptor.docNro)) {
        estado = QStringLiteral("rechazado");
        error = QStringLiteral("Error 10015 de ARCA: el CUIT del receptor (%1) no es válido. Corregí el CUIT del "
                               "cliente y reintentá.")
                    .arg(receptor.docNro);
    } else {
        estado = QStringLiteral("autorizado");
        numero = siguienteNumero(db, tenantId, config->ambiente, config->puntoVenta, letra.tipo);
        const QDate dia = fechaArgentina(momento);
        fecha = dia.toString(Qt::ISODate);
        cae = caeNuevo();
        caeVence = dia.addDays(kDiasVenceCae).toString(Qt::ISODate);
    }

    Query(
        db.sql(),
        "INSERT INTO comprobantes_arca (id, tenant_id, venta_id, estado, letra, tipo, punto_venta, numero, "
        "importe_total, importe_neto, importe_iva, iva_detalle, doc_tipo, doc_nro, condicion_iva_receptor, ambiente, "
        "cuit_emisor, fecha, cae, cae_vence, error, intentos, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, 1, "
        "?22, ?22) ON CONFLICT (id) DO UPDATE SET estado = ?4, letra = ?5, tipo = ?6, punto_venta = ?7, numero = ?8, "
        "importe_total = ?9, importe_neto = ?10, importe_iva = ?11, iva_detalle = ?12, doc_tipo = ?13, doc_nro = ?14, "
        "condicion_iva_receptor = ?15, ambiente = ?16, cuit_emisor = ?17, fecha = ?18, cae = ?19, cae_vence = ?20, "
        "error = ?21, intentos = intentos + 1, updated_at = ?22",
        id, tenantId, ventaId, estado, letra.letra, letra.tipo, config->puntoVenta, numero, total, importes.neto,
        importes.iva, QString::fromUtf8(QJsonDocument(importes.detalle).toJson(QJsonDocument::Compact)),
        receptor.docTipo, receptor.docNro, receptor.condicion, config->ambiente, config->cuit, fecha, cae, caeVence,
        error, ahora)
        .exec();
    return comprobantePorId(db, id);
}

QJsonValue comprobanteDeVenta(Db& db, const QString& ventaId)
{
    const std::string sql = std::string("SELECT ") + kComprobanteColumns + " FROM comprobantes_arca WHERE venta_id = ?";
    Query q(db.sql(), sql.c_str(), ventaId);
    if (!q.next()) return QJsonValue(QJsonValue::Null);
    return comprobanteFrom(q);
}

void registerArcaRoutes(Router& router, Context& context)
{
    Db& db = context.db;
    simulacion().caidaMs = context.options.arcaDownMs;
    simulacion().desdeInicio.start();
    auto* reintentos = new QTimer(QCoreApplication::instance());
    reintentos->setInterval(context.options.arcaRetryMs);
    QObject::connect(reintentos, &QTimer::timeout, [&db] { reintentarPendientes(db); });
    reintentos->start();

    router.get(QStringLiteral("/arca/estado"), Access::Signed, [&db](Request& request) {
        const auto config = cargarConfiguracion(db, request.auth.tenantId);
        if (!config) return Response::json(QJsonObject{{QStringLiteral("activo"), false}});
        return Response::json(QJsonObject{
            {QStringLiteral("activo"), config->activo},
            {QStringLiteral("ambiente"), config->ambiente},
            {QStringLiteral("condicion_iva"), config->condicionIva},
            {QStringLiteral("razon_social"), config->razonSocial},
            {QStringLiteral("cuit"), config->cuit},
            {QStringLiteral("punto_venta"), config->puntoVenta},
            {QStringLiteral("domicilio"), textOrNull(config->domicilio)},
            {QStringLiteral("ingresos_brutos"), textOrNull(config->ingresosBrutos)},
            {QStringLiteral("inicio_actividades"), textOrNull(config->inicioActividades)},
        });
    });

    router.post(QStringLiteral("/ventas/{}/facturar"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("ingresar_ventas"));
        return Response::json(pedirComprobante(db, request.auth.tenantId, request.param(0),
                                               QDateTime::currentDateTimeUtc(), arcaResponde()));
    });

    router.post(QStringLiteral("/ventas/{}/factura/enlace"), Access::Signed, [&context](Request& request) {
        Db& db = context.db;
        const QString tenantId = request.auth.tenantId;
        Query venta(db.sql(),
                    "SELECT c.telefono, t.nombre_comercio FROM ventas v LEFT JOIN clientes c ON c.id = v.cliente_id "
                    "JOIN tenants t ON t.id = v.tenant_id WHERE v.tenant_id = ? AND v.id = ?",
                    tenantId, request.param(0));
        if (!venta.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
        const QJsonValue comprobante = comprobanteDeVenta(db, request.param(0));
        if (comprobante[QLatin1String("estado")].toString() != QLatin1String("autorizado"))
            throw HttpError(422, QStringLiteral("La venta no tiene una factura autorizada para compartir."));
        const QString token
            = crearEnlacePublico(db, tenantId, QStringLiteral("factura"), comprobante[QLatin1String("id")].toString());
        const QString enlace = context.apiBase() + QStringLiteral("/publico/facturas/") + token;
        const QString mensaje = QStringLiteral("¡Hola! Te enviamos tu %1 N° %2 de %3 por %4. Podés verla acá: %5")
                                    .arg(comprobante[QLatin1String("nombre_tipo")].toString(),
                                         comprobante[QLatin1String("numero_completo")].toString(), venta.text(1),
                                         pesos(comprobante[QLatin1String("importe_total")].toInteger()), enlace);
        return Response::json(QJsonObject{{QStringLiteral("enlace"), enlace},
                                          {QStringLiteral("whatsapp"), enlaceWhatsApp(venta.optText(0), mensaje)}});
    });

    router.get(QStringLiteral("/publico/facturas/{}"), Access::Public, [&db](Request& request) {
        const auto enlace = buscarEnlacePublico(db, request.param(0), QStringLiteral("factura"));
        const QString pagina = enlace ? paginaFactura(db, enlace->tenantId, enlace->refId) : QString();
        if (pagina.isEmpty())
            return Response::html(
                paginaPublica(QStringLiteral("Factura no encontrada"),
                              QStringLiteral("<h1>Factura no encontrada</h1><p>El enlace no es válido.</p>")),
                404);
        return Response::html(pagina);
    });
}

}  // namespace devserver
