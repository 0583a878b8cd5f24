#pragma once
// A customer: who buys on credit or with an invoice. A member's id is also a
// customer id. Money in integer centavos.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct ClienteModel {
    QString id;
    QString nombre;
    std::optional<QString> dniCuit;
    // One of the codes of condicionesIva().
    QString condicionIva;
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    std::optional<QString> email;
    std::optional<QString> zona;
    // Whole percent.
    qint64 porcentajeDescuento = 0;
    bool activo = true;
    // Credit limit of the current account; none means no limit.
    std::optional<qint64> limiteCuentaCorriente;

    // Throws ParseError when "id", "nombre" or "condicion_iva" is missing, the
    // discount or limit is not a whole number, or a value has the wrong type.
    static ClienteModel fromJson(const QJsonObject& json);
    // Every field under its JSON key (absent optional texts and limit as null).
    QJsonObject toJson() const;

    // A customer made from a creation body under the given id: "condicion_iva"
    // defaults to "consumidor_final", "porcentaje_descuento" to 0, the other
    // fields come from the body or are empty, and the customer is active.
    // Throws ParseError when the body has no "nombre" or a value of the wrong type.
    static ClienteModel desdeCuerpoNuevo(const QString& id, const QJsonObject& body);

    bool operator==(const ClienteModel&) const = default;
};

// A VAT condition: the code stored and sent, the label shown.
struct CondicionIva {
    QString codigo;
    QString etiqueta;
};

// The four VAT conditions, in display order.
const QList<CondicionIva>& condicionesIva();
// The label of a code; a code not in the table is returned unchanged.
QString etiquetaCondicionIva(const QString& codigo);
