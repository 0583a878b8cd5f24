#pragma once
// A member of the gym: identity, contact data, discount, emergency contact
// and, only when the server lets the signed-in user see it, the medical
// record. A member's id is also a customer id. Members live on the server
// only: nothing of them is written to the local database. Dates travel as
// "YYYY-MM-DD" texts and are shown with fechaDeSocio.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The medical record: nine texts, each none when absent or null.
struct SocioMedicosModel {
    std::optional<QString> grupoSanguineo, obraSocial, numeroAfiliado, alergias, condicionesMedicas, medicacion,
        lesiones, restricciones, observacionesMedicas;

    static SocioMedicosModel fromJson(const QJsonObject& json);
    bool operator==(const SocioMedicosModel&) const = default;

    // One field of the record: its JSON key, its label in the form and on the
    // member's page, whether the form gives it two lines, and where it lives.
    struct Campo {
        const char* clave;
        QString etiquetaFormulario;
        QString etiquetaFicha;
        bool dosLineas;
        std::optional<QString> SocioMedicosModel::*valor;
    };
    // The nine fields in the order of the form and the page.
    static const QList<Campo>& campos();
};

struct SocioModel {
    QString id;
    QString nombre;
    QString dni;
    bool activo = true;
    bool alertaSalud = false;
    bool aptoVencido = false;
    // Whole percent.
    qint64 porcentajeDescuento = 0;
    // Current-account balance in centavos; positive: the member owes.
    qint64 saldoCuentaCorriente = 0;
    std::optional<QString> consentimientoSaludAt;  // ISO 8601
    std::optional<QString> telefono, email, direccion;
    std::optional<QString> fechaNacimiento;  // YYYY-MM-DD
    std::optional<QString> sexo;
    std::optional<QString> contactoEmergenciaNombre, contactoEmergenciaTelefono, contactoEmergenciaVinculo;
    std::optional<QString> observaciones;
    std::optional<QString> aptoMedicoVence;  // YYYY-MM-DD
    // Present only when the signed-in user may see the medical record.
    std::optional<SocioMedicosModel> medicos;

    // Throws ParseError when "id", "nombre" or "dni" is missing, a number is
    // not whole, or a value has the wrong type. Absent or null values take
    // the defaults above.
    static SocioModel fromJson(const QJsonObject& json);
    bool operator==(const SocioModel&) const = default;
};
