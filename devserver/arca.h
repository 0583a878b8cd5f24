// Electronic invoices: a stand-in for the tax authority (ARCA) that decides
// the voucher of a sale and authorises it. Shared with sales (the invoice
// asked for with the sale, the voucher inside every sale) and the demo seed.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace devserver {

class Db;

// Invoicing is set up and switched on for the business.
bool facturacionActiva(Db& db, const QString& tenantId);

// Whether the tax authority answers now (see --arca-down-ms).
bool arcaResponde();

// Asks the authority for the sale's voucher at that moment (the voucher date
// is its Argentine date). An authorised voucher comes back unchanged, never
// with a second number. Otherwise the letter, the receiver and the amounts
// are worked out again from the sale and its customer as they are now, so a
// corrected customer is authorised on retry: authorised (numbered per
// environment, point of sale and type, with a CAE), rejected (the receiver's
// CUIT fails its check digit) or, when the authority does not answer,
// pending. Throws HttpError: 422 when invoicing is off or the sale is
// annulled, 404 for a sale the business does not have.
QJsonObject pedirComprobante(Db& db, const QString& tenantId, const QString& ventaId, const QDateTime& momento,
                             bool autoridadResponde);

// The sale's voucher as the client reads it, or null when it has none.
QJsonValue comprobanteDeVenta(Db& db, const QString& ventaId);

// The set-up the seed writes (the configuration screens edit the same row).
struct ArcaConfiguracion {
    QString tenantId;
    QString cuit;
    QString razonSocial;
    QString condicionIva;  // "responsable_inscripto", "monotributista" or "exento"
    qint64 puntoVenta = 1;
    qint64 concepto = 1;
    QString ambiente = QStringLiteral("homologacion");  // or "produccion"
    bool activo = false;
    std::optional<QString> inicioActividades;  // "YYYY-MM-DD"
    std::optional<QString> ingresosBrutos;
    std::optional<QString> domicilio;
    std::optional<QString> certificadoVence;  // ISO-8601
};
void guardarConfiguracionArca(Db& db, const ArcaConfiguracion& config);
// The last number the authority has authorised for a voucher type.
void fijarUltimoAutorizado(Db& db, const QString& tenantId, const QString& ambiente, qint64 puntoVenta, int tipo,
                           qint64 ultimo);

// A CUIT of eleven digits whose check digit is right.
bool cuitValida(const QString& digits);

}  // namespace devserver
