/*
 * Turns the member form's typed values into the member to save. Texts are trimmed or become none,
 * the discount is read as a whole number, and the medical part is copied only when the form
 * carries it.
 */
#include "models/socio_borrador.h"

namespace {
std::optional<QString> recortado(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}
}  // namespace

SocioBorrador borradorDeSocio(const SocioFormEntrada& e)
{
    SocioBorrador b;
    b.nombre = recortado(e.nombre);
    b.dni = recortado(e.dni);
    b.sexo = recortado(e.sexo);
    b.telefono = recortado(e.telefono);
    b.email = recortado(e.email);
    b.direccion = recortado(e.direccion);
    b.observaciones = recortado(e.observaciones);
    b.contactoEmergenciaNombre = recortado(e.contactoEmergenciaNombre);
    b.contactoEmergenciaTelefono = recortado(e.contactoEmergenciaTelefono);
    b.contactoEmergenciaVinculo = recortado(e.contactoEmergenciaVinculo);
    b.fechaNacimiento = e.fechaNacimiento;
    b.activo = e.activo;
    bool ok = false;
    const qint64 descuento = e.descuento.trimmed().toLongLong(&ok);
    // "15 %" or an empty field gives 0, while " 15 " gives 15; a negative number passes as typed.
    b.porcentajeDescuento = ok ? descuento : 0;
    if (e.medica) {
        SocioBorrador::FichaMedica f;
        // Both arrays have nine slots and are copied index by index, so the order of
        // SocioMedicosModel::campos() is kept.
        for (std::size_t i = 0; i < f.medicos.size(); ++i) f.medicos[i] = recortado(e.medica->medicos[i]);
        f.aptoMedicoVence = e.medica->aptoMedicoVence;
        f.consentimientoSalud = e.medica->consentimientoSalud;
        b.fichaMedica = f;
    }
    return b;
}
