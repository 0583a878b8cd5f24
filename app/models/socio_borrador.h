#pragma once
// A member as the form sends it. The client checks none of the text fields
// (the server answers with a message per field); the form's texts become
// trimmed values or none, the discount a whole number or 0. The medical part
// exists only for users with "ver_ficha_medica": without it the body carries
// none of its keys. The body is built by SociosApiService::cuerpo.

#include <QDate>
#include <QString>

#include <array>
#include <optional>

struct SocioBorrador {
    std::optional<QString> nombre, dni, sexo, telefono, email, direccion, observaciones;
    std::optional<QString> contactoEmergenciaNombre, contactoEmergenciaTelefono, contactoEmergenciaVinculo;
    std::optional<QDate> fechaNacimiento;
    bool activo = true;
    qint64 porcentajeDescuento = 0;

    struct FichaMedica {
        // In the order of SocioMedicosModel::campos().
        std::array<std::optional<QString>, 9> medicos;
        std::optional<QDate> aptoMedicoVence;
        bool consentimientoSalud = false;
        bool operator==(const FichaMedica&) const = default;
    };
    std::optional<FichaMedica> fichaMedica;

    bool operator==(const SocioBorrador&) const = default;
};

// What the member form holds, as typed.
struct SocioFormEntrada {
    QString nombre, dni, sexo, telefono, email, direccion, observaciones, descuento;
    QString contactoEmergenciaNombre, contactoEmergenciaTelefono, contactoEmergenciaVinculo;
    std::optional<QDate> fechaNacimiento;
    bool activo = true;
    // Only when the user has "ver_ficha_medica".
    struct Medica {
        std::array<QString, 9> medicos;
        std::optional<QDate> aptoMedicoVence;
        bool consentimientoSalud = false;
    };
    std::optional<Medica> medica;
};

// The member to save: every text trimmed, none when empty; the discount the
// trimmed text read as a whole number, 0 when it is not one.
SocioBorrador borradorDeSocio(const SocioFormEntrada& entrada);
