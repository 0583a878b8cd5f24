// "/gimnasio/socios": list with search, one, create, update, the member's
// change history and the gym's change log ("/gimnasio/auditoria").
#include "common.h"
#include "context.h"
#include "db.h"
#include "gimnasio.h"
#include "http.h"
#include "server.h"

#include <QRegularExpression>

namespace devserver {

namespace {

const QString kVerFichaMedica = QStringLiteral("ver_ficha_medica");

struct CampoTexto {
    const char* key;
    std::optional<QString> SocioRow::*member;
    int maxLength;
};

// The personal fields in the order of the member form.
const CampoTexto kCamposPersonales[] = {
    {"sexo", &SocioRow::sexo, 40},
    {"telefono", &SocioRow::telefono, 40},
    {"email", &SocioRow::email, 255},
    {"direccion", &SocioRow::direccion, 255},
    {"observaciones", &SocioRow::observaciones, 2000},
};
const CampoTexto kCamposEmergencia[] = {
    {"contacto_emergencia_nombre", &SocioRow::contactoEmergenciaNombre, 255},
    {"contacto_emergencia_telefono", &SocioRow::contactoEmergenciaTelefono, 40},
    {"contacto_emergencia_vinculo", &SocioRow::contactoEmergenciaVinculo, 100},
};

bool tocaFichaMedica(const QJsonObject& body)
{
    for (const char* key : kClavesMedicas)
        if (body.contains(QLatin1String(key))) return true;
    return body.contains(QLatin1String("apto_medico_vence")) || body.contains(QLatin1String("consentimiento_salud"));
}

bool tieneDatosMedicos(const QJsonObject& medicos)
{
    for (auto it = medicos.begin(); it != medicos.end(); ++it)
        if (it.value().isString() && !it.value().toString().isEmpty()) return true;
    return false;
}

QJsonValue valorDe(const std::optional<QString>& text)
{
    return textOrNull(text);
}

// A date field "YYYY-MM-DD"; errors go to the validator.
std::optional<QString> fechaOpcional(Validator& v, const QString& key, bool noFutura)
{
    const auto text = v.optionalString(key, 40);
    if (!text) return std::nullopt;
    const auto fecha = parseDate(*text);
    if (!fecha) {
        v.add(key, QStringLiteral("La fecha no es válida."));
        return std::nullopt;
    }
    if (noFutura && *fecha > hoy()) {
        v.add(key, QStringLiteral("La fecha no puede ser posterior a hoy."));
        return std::nullopt;
    }
    return fecha->toString(Qt::ISODate);
}

struct Resultado {
    Cambios personales;
    Cambios ficha;
    bool fichaNueva = false;
};

// Applies the keys present in the body to the member, validating them, and
// tells which fields changed. Medical keys need "ver_ficha_medica" (403).
Resultado aplicarFormulario(Db& db, const Auth& auth, const QJsonObject& body, SocioRow& row, bool creando)
{
    if (tocaFichaMedica(body) && !auth.can(kVerFichaMedica))
        throw HttpError(403, QStringLiteral("No tenés permiso para ver ni cambiar la ficha médica."));

    Validator v(body);
    const auto has = [&](const char* key) { return body.contains(QLatin1String(key)); };
    const SocioRow antes = row;
    Resultado resultado;

    if (creando || has("nombre")) {
        const auto nombre = v.optionalString(QStringLiteral("nombre"));
        if (!nombre && !v.hasError(QStringLiteral("nombre")))
            v.add(QStringLiteral("nombre"), QStringLiteral("Escribí el nombre y apellido."));
        if (nombre) row.nombre = *nombre;
    }
    if (creando || has("dni")) {
        const auto dni = v.optionalString(QStringLiteral("dni"), 20);
        static const QRegularExpression digits(QStringLiteral(R"(^\d{6,11}$)"));
        if (!dni) {
            if (!v.hasError(QStringLiteral("dni"))) v.add(QStringLiteral("dni"), QStringLiteral("Escribí el DNI."));
        } else if (!digits.match(normalizarDni(*dni)).hasMatch()) {
            v.add(QStringLiteral("dni"), QStringLiteral("El DNI tiene que tener solo números (entre 6 y 11)."));
        } else {
            row.dni = normalizarDni(*dni);
            const auto otro = socioPorDni(db, row.tenantId, row.dni);
            if (otro && otro->id != row.id)
                v.add(QStringLiteral("dni"), QStringLiteral("Ya hay un socio con ese DNI: %1.").arg(otro->nombre));
        }
    }
    if (has("fecha_nacimiento")) row.fechaNacimiento = fechaOpcional(v, QStringLiteral("fecha_nacimiento"), true);
    for (const CampoTexto& campo : kCamposPersonales) {
        if (!has(campo.key)) continue;
        const QString key = QLatin1String(campo.key);
        row.*campo.member
            = key == QLatin1String("email") ? v.optionalEmail(key) : v.optionalString(key, campo.maxLength);
    }
    if (has("porcentaje_descuento"))
        row.porcentajeDescuento = v.optionalInteger(QStringLiteral("porcentaje_descuento"), 0, 100).value_or(0);
    for (const CampoTexto& campo : kCamposEmergencia)
        if (has(campo.key)) row.*campo.member = v.optionalString(QLatin1String(campo.key), campo.maxLength);
    if (has("activo")) row.activo = v.optionalBool(QStringLiteral("activo")).value_or(true);

    // The medical record: it is kept only with the member's consent.
    if (has("apto_medico_vence")) row.aptoMedicoVence = fechaOpcional(v, QStringLiteral("apto_medico_vence"), false);
    QJsonObject medicos = row.medicos;
    for (const char* key : kClavesMedicas) {
        if (!has(key)) continue;
        const auto text = v.optionalString(QLatin1String(key), 2000);
        if (text) medicos.insert(QLatin1String(key), *text);
        else medicos.remove(QLatin1String(key));
    }
    bool consiente = row.consentimientoSaludAt.has_value();
    if (has("consentimiento_salud")) consiente = v.optionalBool(QStringLiteral("consentimiento_salud")).value_or(false);
    if (tieneDatosMedicos(medicos) && !consiente)
        v.add(QStringLiteral("consentimiento_salud"),
              QStringLiteral("Para guardar datos de salud, el socio tiene que autorizarlo."));
    v.check();

    row.medicos = medicos;
    if (consiente && !row.consentimientoSaludAt) {
        row.consentimientoSaludAt = nowIso();
        row.consentimientoSaludUserId = auth.userId;
    } else if (!consiente) {
        row.consentimientoSaludAt.reset();
        row.consentimientoSaludUserId.reset();
    }

    // What changed, in the order of the form.
    if (!creando) {
        Cambios& p = resultado.personales;
        if (antes.nombre != row.nombre) p.campo(QStringLiteral("nombre"), antes.nombre, row.nombre);
        if (antes.dni != row.dni) p.campo(QStringLiteral("dni"), antes.dni, row.dni);
        if (antes.fechaNacimiento != row.fechaNacimiento)
            p.campo(QStringLiteral("fecha_nacimiento"), valorDe(antes.fechaNacimiento), valorDe(row.fechaNacimiento));
        for (const CampoTexto& campo : kCamposPersonales)
            if (antes.*campo.member != row.*campo.member)
                p.campo(QLatin1String(campo.key), valorDe(antes.*campo.member), valorDe(row.*campo.member));
        if (antes.porcentajeDescuento != row.porcentajeDescuento)
            p.campo(QStringLiteral("porcentaje_descuento"), antes.porcentajeDescuento, row.porcentajeDescuento);
        for (const CampoTexto& campo : kCamposEmergencia)
            if (antes.*campo.member != row.*campo.member)
                p.campo(QLatin1String(campo.key), valorDe(antes.*campo.member), valorDe(row.*campo.member));
        if (antes.activo != row.activo) p.campo(QStringLiteral("activo"), antes.activo, row.activo);
    }
    Cambios& f = resultado.ficha;
    if (antes.consentimientoSaludAt != row.consentimientoSaludAt)
        f.campo(QStringLiteral("consentimiento_salud_at"), valorDe(antes.consentimientoSaludAt),
                valorDe(row.consentimientoSaludAt));
    if (antes.aptoMedicoVence != row.aptoMedicoVence)
        f.campo(QStringLiteral("apto_medico_vence"), valorDe(antes.aptoMedicoVence), valorDe(row.aptoMedicoVence));
    for (const char* key : kClavesMedicas)
        if (antes.medicos.value(QLatin1String(key)) != row.medicos.value(QLatin1String(key)))
            f.sensible(QLatin1String(key));
    resultado.fichaNueva = !tieneDatosMedicos(antes.medicos) && tieneDatosMedicos(row.medicos);
    return resultado;
}

void registrarFormulario(Db& db, const Auth& auth, const SocioRow& row, const Resultado& resultado, bool creando)
{
    const auto cambio = [&](const QString& entidad, const QString& accion, const Cambios& cambios) {
        Cambio c = cambioDeSocio(entidad, accion, row, auth.userId);
        c.cambios = cambios;
        registrarCambio(db, row.tenantId, c);
    };
    if (creando) cambio(QStringLiteral("socio"), QStringLiteral("creado"), {});
    else if (!resultado.personales.isEmpty())
        cambio(QStringLiteral("socio"), QStringLiteral("actualizado"), resultado.personales);
    if (resultado.fichaNueva) cambio(QStringLiteral("ficha"), QStringLiteral("creado"), resultado.ficha);
    else if (!resultado.ficha.isEmpty())
        cambio(QStringLiteral("ficha"), QStringLiteral("actualizado"), resultado.ficha);
}

SocioRow socioOr404(Db& db, const Request& request)
{
    auto row = loadSocio(db, request.auth.tenantId, request.param(0));
    if (!row) throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
    return *row;
}

void soloDuenio(const Request& request)
{
    if (!request.auth.isAdmin())
        throw HttpError(403, QStringLiteral("Solo el dueño del gimnasio puede ver el registro de cambios."));
}

Response jsonCrudo(const QByteArray& body)
{
    Response response;
    response.body = body;
    return response;
}

}  // namespace

void registerSociosRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    router.get(QStringLiteral("/gimnasio/socios"), Access::Signed, [&db](Request& request) {
        const Page page = pageOf(request, 50);
        QString search = plegar(request.queryValue(QStringLiteral("search")));
        static const QRegularExpression dniConPuntos(QStringLiteral(R"(^[\d.]+$)"));
        if (dniConPuntos.match(search).hasMatch()) search.remove(QLatin1Char('.'));
        const QString pattern = search.isEmpty() ? QString() : likePattern(search);
        const char* filter = " WHERE tenant_id = ?1 AND (?2 IS NULL OR busqueda LIKE ?2 ESCAPE '\\')";
        Query count(db.sql(), (std::string("SELECT COUNT(*) FROM socios") + filter).c_str(), request.auth.tenantId,
                    pattern);
        count.next();
        Query q(db.sql(),
                (std::string("SELECT id FROM socios") + filter + " ORDER BY busqueda, id LIMIT ?3 OFFSET ?4").c_str(),
                request.auth.tenantId, pattern, page.perPage, page.offset());
        QJsonArray data;
        while (q.next())
            if (const auto row = loadSocio(db, request.auth.tenantId, q.text(0)))
                data.append(socioJson(db, *row, false));
        return Response::json(paginated(data, page, count.integer(0)));
    });

    router.get(QStringLiteral("/gimnasio/socios/{}"), Access::Signed, [&db](Request& request) {
        const SocioRow row = socioOr404(db, request);
        return Response::json(socioJson(db, row, request.auth.can(kVerFichaMedica)));
    });

    router.post(QStringLiteral("/gimnasio/socios"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("modificar_socios"));
        SocioRow row;
        row.id = newId();
        row.tenantId = request.auth.tenantId;
        const Resultado resultado = aplicarFormulario(db, request.auth, request.body, row, true);
        saveSocio(db, row);
        registrarFormulario(db, request.auth, row, resultado, true);
        return Response::json(socioJson(db, row, request.auth.can(kVerFichaMedica)), 201);
    });

    router.put(QStringLiteral("/gimnasio/socios/{}"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("modificar_socios"));
        SocioRow row = socioOr404(db, request);
        const Resultado resultado = aplicarFormulario(db, request.auth, request.body, row, false);
        saveSocio(db, row);
        registrarFormulario(db, request.auth, row, resultado, false);
        return Response::json(socioJson(db, row, request.auth.can(kVerFichaMedica)));
    });

    router.get(QStringLiteral("/gimnasio/socios/{}/historial"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        const SocioRow row = socioOr404(db, request);
        const Page page = pageOf(request, 30);
        return jsonCrudo(historialJson(db, row.tenantId, row.id, std::nullopt, page.page, page.perPage));
    });

    router.get(QStringLiteral("/gimnasio/auditoria"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        const Page page = pageOf(request, 30);
        const QString entidad = request.queryValue(QStringLiteral("entidad")).trimmed();
        return jsonCrudo(historialJson(db, request.auth.tenantId, std::nullopt,
                                       entidad.isEmpty() ? std::nullopt : std::optional<QString>(entidad), page.page,
                                       page.perPage));
    });
}

}  // namespace devserver
