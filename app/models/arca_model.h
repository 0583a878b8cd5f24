#pragma once
// Electronic invoicing: the business's invoicing state (ArcaEstado, from
// GET /arca/estado) and the voucher of a sale (ComprobanteArcaModel, the
// "comprobante_arca" object of a sale or the reply of an invoice request).
// The server decides letter, type and amounts; the client only shows them.
// Money in integer centavos.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ArcaEstado {
    bool activo = false;
    std::optional<QString> ambiente;
    // "monotributista", "responsable_inscripto" or "exento".
    std::optional<QString> condicionIva;
    std::optional<QString> razonSocial;
    std::optional<QString> cuit;
    std::optional<QString> domicilio;
    std::optional<QString> ingresosBrutos;
    // ISO date text.
    std::optional<QString> inicioActividades;

    // Anything but "produccion" (also none) is test mode.
    bool esPrueba() const { return ambiente != QLatin1String("produccion"); }

    // Every key is optional; a key of the wrong kind throws ParseError.
    static ArcaEstado fromJson(const QJsonObject& json);

    bool operator==(const ArcaEstado&) const = default;
};

// One entry of a voucher's VAT breakdown.
struct IvaDetalle {
    // Percent (21, 10.5, 27…).
    double alicuota = 0;
    qint64 base = 0;
    qint64 importe = 0;

    bool operator==(const IvaDetalle&) const = default;
};

struct ComprobanteArcaModel {
    QString id;
    // "autorizado", "rechazado" or "pendiente" (the default).
    QString estado = QStringLiteral("pendiente");
    QString letra;
    qint64 tipo = 0;
    // "Factura " + letter when the server sends none.
    QString nombreTipo;
    qint64 importeTotal = 0;
    qint64 importeNeto = 0;
    qint64 importeIva = 0;
    // 80 CUIT, 96 DNI, 99 none.
    qint64 docTipo = 99;
    QString docNro = QStringLiteral("0");
    QString ambiente = QStringLiteral("homologacion");
    qint64 condicionIvaReceptor = 5;
    std::optional<QString> numeroCompleto;
    std::optional<QDate> fecha;
    std::optional<QString> cae;
    std::optional<QDate> caeVence;
    std::optional<QString> qrUrl;
    std::optional<QString> error;
    QList<IvaDetalle> ivaDetalle;

    bool autorizado() const { return estado == QLatin1String("autorizado"); }
    bool rechazado() const { return estado == QLatin1String("rechazado"); }
    bool pendiente() const { return estado == QLatin1String("pendiente"); }
    bool esPrueba() const { return ambiente != QLatin1String("produccion"); }

    // The file and print-job name: type name, a blank, the full number (empty
    // when none) and ".pdf", without the characters a file name cannot hold,
    // so server text never leaves the chosen folder.
    QString _archivo() const;

    // Throws ParseError when "id", "letra", "tipo", "punto_venta",
    // "importe_total" or "importe_neto" is missing or of the wrong kind.
    static ComprobanteArcaModel fromJson(const QJsonObject& json);

    bool operator==(const ComprobanteArcaModel&) const = default;
};

namespace arca {

// A voucher date: none for a text shorter than 10 characters or an
// unparsable one; otherwise its first 10 characters as a calendar date.
std::optional<QDate> fechaComprobante(const std::optional<QString>& texto);
// "15/07/2025": day and month on two digits, the year as is; empty for none.
QString fechaImpresa(const std::optional<QDate>& fecha);
// The receiver's VAT condition by code; "Consumidor Final" for unknown codes.
QString condicionReceptor(qint64 codigo);
// The issuer's VAT condition by key; empty for unknown keys.
QString condicionEmisor(const std::optional<QString>& clave);
// "21", "10,5": a whole rate without decimals, else with a decimal comma.
QString alicuotaImpresa(double alicuota);
// An amount net of VAT at rate percent, rounded half away from zero, in
// integers only (the rate read in tenths of a percent).
qint64 netoSinIva(qint64 importe, double alicuota);

}  // namespace arca
