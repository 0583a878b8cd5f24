/*
 * Parses members and their medical record from server JSON. The record's nine fields are described
 * once, in a table of keys, labels, line counts and member pointers that the parser walks. Adding
 * a field needs a row there, a member in SocioMedicosModel, and a larger size for the nine-slot
 * arrays of the member form.
 */
#include "models/socio_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

const QList<SocioMedicosModel::Campo>& SocioMedicosModel::campos()
{
    using M = SocioMedicosModel;
    // Built once on the first call and kept for the program's life; returning a reference avoids
    // copying. The form's nine-slot arrays follow this row order.
    static const QList<Campo> tabla{
        {"grupo_sanguineo", QStringLiteral("Grupo sanguíneo"), QStringLiteral("Grupo sanguíneo"), false,
         &M::grupoSanguineo},
        {"obra_social", QStringLiteral("Obra social"), QStringLiteral("Obra social"), false, &M::obraSocial},
        {"numero_afiliado", QStringLiteral("N.º de afiliado"), QStringLiteral("N.º de afiliado"), false,
         &M::numeroAfiliado},
        {"alergias", QStringLiteral("Alergias"), QStringLiteral("Alergias"), true, &M::alergias},
        {"condiciones_medicas", QStringLiteral("Condiciones médicas"), QStringLiteral("Condiciones médicas"), true,
         &M::condicionesMedicas},
        {"medicacion", QStringLiteral("Medicación"), QStringLiteral("Medicación"), true, &M::medicacion},
        {"lesiones", QStringLiteral("Lesiones"), QStringLiteral("Lesiones"), true, &M::lesiones},
        {"restricciones", QStringLiteral("Restricciones para entrenar"), QStringLiteral("Restricciones"), true,
         &M::restricciones},
        {"observaciones_medicas", QStringLiteral("Observaciones médicas"), QStringLiteral("Observaciones"), true,
         &M::observacionesMedicas},
    };
    return tabla;
}

SocioMedicosModel SocioMedicosModel::fromJson(const QJsonObject& json)
{
    SocioMedicosModel m;
    // Each row's member pointer picks the field to fill, so the "alergias" key lands in
    // m.alergias.
    for (const Campo& c : campos()) m.*c.valor = json::textoOpcional(json, c.clave);
    return m;
}

SocioModel SocioModel::fromJson(const QJsonObject& json)
{
    SocioModel s;
    s.id = json::id(json, "id");
    s.nombre = json::texto(json, "nombre");
    s.dni = json::texto(json, "dni");
    // An absent "activo" counts as true, and both health flags as false.
    s.activo = json::booleano(json, "activo", true);
    s.alertaSalud = json::booleano(json, "alerta_salud", false);
    s.aptoVencido = json::booleano(json, "apto_vencido", false);
    // A missing discount or balance counts as 0.
    s.porcentajeDescuento = json::enteroOpcional(json, "porcentaje_descuento").value_or(0);
    s.saldoCuentaCorriente = json::enteroOpcional(json, "saldo_cuenta_corriente").value_or(0);
    // The dates stay as text here and are not parsed.
    s.consentimientoSaludAt = json::textoOpcional(json, "consentimiento_salud_at");
    s.telefono = json::textoOpcional(json, "telefono");
    s.email = json::textoOpcional(json, "email");
    s.direccion = json::textoOpcional(json, "direccion");
    s.fechaNacimiento = json::textoOpcional(json, "fecha_nacimiento");
    s.sexo = json::textoOpcional(json, "sexo");
    s.contactoEmergenciaNombre = json::textoOpcional(json, "contacto_emergencia_nombre");
    s.contactoEmergenciaTelefono = json::textoOpcional(json, "contacto_emergencia_telefono");
    s.contactoEmergenciaVinculo = json::textoOpcional(json, "contacto_emergencia_vinculo");
    s.observaciones = json::textoOpcional(json, "observaciones");
    s.aptoMedicoVence = json::textoOpcional(json, "apto_medico_vence");
    // The record exists only when "medicos" is an object; otherwise medicos stays none.
    if (const auto medicos = model_json::objetoOpcional(json, "medicos"))
        s.medicos = SocioMedicosModel::fromJson(*medicos);
    return s;
}
