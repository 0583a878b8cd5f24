// Sales: created from items only (the server prices them), listed, annulled;
// figures per period. Shared with customers, credit notes and sync.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace devserver {

class Db;
struct Auth;
struct Page;

inline const QStringList& formasDePago()
{
    static const QStringList keys{QStringLiteral("efectivo"), QStringLiteral("tarjeta"),
                                  QStringLiteral("transferencia"), QStringLiteral("mercado_pago"),
                                  QStringLiteral("cuenta_corriente")};
    return keys;
}

// Creates the sale described by body (the client's sale-creation body) and
// returns its id; the same "id" again returns the existing sale and sets
// *existing. Throws HttpError (422) on invalid input.
QString crearVenta(Db& db, const Auth& auth, const QJsonObject& body, bool* existing);

QJsonObject ventaJson(Db& db, const QString& tenantId, const QString& ventaId, bool conItems);

// Start of today, this week (Monday), this month and this year in Argentine
// time, as ISO-8601 UTC texts comparable with stored times.
QString inicioDeHoy();
QString inicioDeSemana();
QString inicioDeMes();
QString inicioDeAnio();

// Gives back money of a sale that is annulled or partly returned with a
// credit note, by the sale's payment method: on account, a credit on the
// customer's current account; in cash, out of the sale's shift while it is
// still open, else the open shift of the sale's counter, else the business's
// latest open shift (422 when none is open); other methods leave the sale's
// shift while it is still open (a card or transfer is refunded outside).
void devolverDineroDeVenta(Db& db, const Auth& auth, const QString& ventaId, qint64 monto, bool anulacion,
                           const QString& nota);

// What credit notes may give back once `devuelto` centavos of a sale's lines
// (at their unit prices) have been returned: that amount less its share of
// the sale's discount, rounded half up. A note credits the growth of this
// figure, so a sale's notes never add up to more than its total.
qint64 acreditableDeVenta(qint64 devuelto, qint64 ventaSubtotal, qint64 ventaTotal);

QJsonArray ventasCambiadas(Db& db, const QString& tenantId, qint64 since, qint64 until);
QJsonArray ventaItemsCambiados(Db& db, const QString& tenantId, qint64 since, qint64 until);

// A paginated list of the business's sales, newest first, optionally only
// those in one state or of one customer.
QJsonObject listaDeVentas(Db& db, const QString& tenantId, const std::optional<QString>& estado,
                          const std::optional<QString>& clienteId, const Page& page);

}  // namespace devserver
