// "/gimnasio/vencimientos" and "/gimnasio/ausentes", computed at request time
// from the memberships and check-ins with WhatsApp links to write to each
// member; the members' export ("/gimnasio/socios/exportar") and import
// ("/gimnasio/socios/importar", CSV or XLSX, with a preview that writes nothing).
#include "common.h"
#include "context.h"
#include "db.h"
#include "gimnasio.h"
#include "http.h"
#include "planilla.h"
#include "server.h"

#include <QRegularExpression>
#include <QSet>

namespace devserver {

namespace {

constexpr int kDiasVencidos = 30;
constexpr int kFilasListadas = 50;  // rejected rows and remarks listed in the report

QString primerNombre(const QString& nombre)
{
    return nombre.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

struct Actual {
    SocioRow socio;
    MembresiaRow membresia;
};

// Each active member with the membership that lasts longest (not cancelled);
// members whose latest period is frozen are left out.
QList<Actual> ultimasMembresias(Db& db, const QString& tenantId)
{
    QList<Actual> list;
    Query q(db.sql(), "SELECT id FROM socios WHERE tenant_id = ? AND activo = 1 ORDER BY busqueda", tenantId);
    while (q.next()) {
        std::optional<MembresiaRow> ultima;
        for (const MembresiaRow& m : membresiasDe(db, tenantId, q.text(0)))
            if (!m.cancelada() && (!ultima || m.vence > ultima->vence)) ultima = m;
        if (!ultima || ultima->congelada()) continue;
        list.append({*loadSocio(db, tenantId, q.text(0)), *ultima});
    }
    return list;
}

Response vencimientos(Db& db, const Request& request)
{
    QString estado = request.queryValue(QStringLiteral("estado"));
    if (estado.isEmpty()) estado = QStringLiteral("por_vencer");
    if (estado != QLatin1String("por_vencer") && estado != QLatin1String("vencidos"))
        throw HttpError::invalid(QStringLiteral("estado"),
                                 QStringLiteral("El valor elegido para estado no es válido."));
    const QString tenantId = request.auth.tenantId;
    const ConfigGimnasio config = configDe(db, tenantId);
    const QString gimnasio = nombreGimnasio(db, tenantId);
    const QDate dia = hoy();

    QList<std::pair<qint64, QJsonObject>> porVencer, vencidos;
    for (const Actual& actual : ultimasMembresias(db, tenantId)) {
        const qint64 dias = actual.membresia.diasRestantes(dia);
        const bool aVencer = dias >= 0 && dias <= config.avisoDias;
        const bool vencido = dias < 0 && dias >= -kDiasVencidos;
        if (!aVencer && !vencido) continue;
        const QString fecha = fechaCorta(QDate::fromString(actual.membresia.vence, Qt::ISODate));
        const QString mensaje = vencido
            ? QStringLiteral("¡Hola %1! Te escribimos de %2: tu %3 venció el %4. Renovalo en recepción y seguí "
                             "entrenando.")
                  .arg(primerNombre(actual.socio.nombre), gimnasio, actual.membresia.servicioNombre, fecha)
            : QStringLiteral("¡Hola %1! Te escribimos de %2: tu %3 vence %4. Renovalo en recepción para seguir "
                             "entrenando.")
                  .arg(primerNombre(actual.socio.nombre), gimnasio, actual.membresia.servicioNombre,
                       dias == 0 ? QStringLiteral("hoy (%1)").arg(fecha) : QStringLiteral("el ") + fecha);
        const QString enlace = enlaceWhatsapp(actual.socio.telefono, mensaje);
        QJsonObject fila{
            {QStringLiteral("socio_id"), actual.socio.id},
            {QStringLiteral("nombre"), actual.socio.nombre},
            {QStringLiteral("dni"), actual.socio.dni},
            {QStringLiteral("telefono"), textOrNull(actual.socio.telefono)},
            {QStringLiteral("servicio"), actual.membresia.servicioNombre},
            {QStringLiteral("membresia_id"), actual.membresia.id},
            {QStringLiteral("vence"), actual.membresia.vence},
            {QStringLiteral("dias_restantes"), dias},
            {QStringLiteral("whatsapp_url"), enlace.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(enlace)},
            {QStringLiteral("aviso_whatsapp_at"), textOrNull(actual.membresia.avisoWhatsappAt)},
        };
        (vencido ? vencidos : porVencer).append({dias, fila});
    }
    // About to expire: the soonest first; expired: the most recent first.
    std::stable_sort(porVencer.begin(), porVencer.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(vencidos.begin(), vencidos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray data;
    for (const auto& [dias, fila] : estado == QLatin1String("vencidos") ? vencidos : porVencer) data.append(fila);
    const QJsonObject resumen{
        {QStringLiteral("por_vencer"), porVencer.size()},
        {QStringLiteral("vencidos"), vencidos.size()},
        {QStringLiteral("aviso_dias"), config.avisoDias},
        {QStringLiteral("dias_vencidos"), kDiasVencidos},
    };
    return Response::json(QJsonObject{
        {QStringLiteral("data"), data},
        {QStringLiteral("resumen"), resumen},
        {QStringLiteral("aviso_dias"), config.avisoDias},
        {QStringLiteral("dias_vencidos"), kDiasVencidos},
    });
}

Response ausentes(Db& db, const Request& request)
{
    const QString texto = request.queryValue(QStringLiteral("dias"));
    bool ok = true;
    const int dias = texto.isEmpty() ? 14 : texto.toInt(&ok);
    if (!ok || dias < 1 || dias > 365)
        throw HttpError::invalid(QStringLiteral("dias"), QStringLiteral("Elegí una cantidad de días entre 1 y 365."));
    const QString tenantId = request.auth.tenantId;
    const QString gimnasio = nombreGimnasio(db, tenantId);
    const QDate dia = hoy();

    QList<std::pair<qint64, QJsonObject>> filas;
    Query q(db.sql(), "SELECT id FROM socios WHERE tenant_id = ? AND activo = 1 ORDER BY busqueda", tenantId);
    while (q.next()) {
        std::optional<MembresiaRow> vigente;
        for (const MembresiaRow& m : membresiasDe(db, tenantId, q.text(0)))
            if (m.vigente(dia) && (!vigente || m.inicio < vigente->inicio)) vigente = m;
        if (!vigente) continue;
        const SocioRow socio = *loadSocio(db, tenantId, q.text(0));
        Query ultima(db.sql(),
                     "SELECT MAX(created_at) FROM ingresos WHERE tenant_id = ? AND socio_id = ? AND aprobado = 1 "
                     "AND created_at < ?",
                     tenantId, socio.id, inicioDelDia(dia.addDays(1)));
        ultima.next();
        const std::optional<QDate> visita
            = ultima.isNull(0) ? std::nullopt : std::optional<QDate>(diaArgentino(ultima.text(0)));
        // Who never came counts from the start of the service in force.
        const qint64 ausente = (visita ? *visita : QDate::fromString(vigente->inicio, Qt::ISODate)).daysTo(dia);
        if (ausente < dias) continue;
        const QString mensaje = visita
            ? QStringLiteral("¡Hola %1! Te extrañamos en %2: la última vez que viniste fue el %3. ¡Te esperamos!")
                  .arg(primerNombre(socio.nombre), gimnasio, fechaCorta(*visita))
            : QStringLiteral("¡Hola %1! Todavía no te vimos por %2 desde que empezaste el %3. ¡Te esperamos!")
                  .arg(primerNombre(socio.nombre), gimnasio,
                       fechaCorta(QDate::fromString(vigente->inicio, Qt::ISODate)));
        const QString enlace = enlaceWhatsapp(socio.telefono, mensaje);
        filas.append(
            {ausente,
             QJsonObject{
                 {QStringLiteral("socio_id"), socio.id},
                 {QStringLiteral("nombre"), socio.nombre},
                 {QStringLiteral("servicio"), vigente->servicioNombre},
                 {QStringLiteral("dias_ausente"), ausente},
                 {QStringLiteral("ultima_visita"),
                  visita ? QJsonValue(visita->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
                 {QStringLiteral("whatsapp_url"), enlace.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(enlace)},
             }});
    }
    std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QJsonArray data;
    for (const auto& [ausente, fila] : filas) data.append(fila);
    return Response::json(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("total"), data.size()}});
}

// ---- Export ----------------------------------------------------------------

const QStringList kColumnas{
    QStringLiteral("nombre"),   QStringLiteral("dni"),       QStringLiteral("telefono"),
    QStringLiteral("email"),    QStringLiteral("direccion"), QStringLiteral("fecha_nacimiento"),
    QStringLiteral("servicio"), QStringLiteral("vence"),     QStringLiteral("observaciones"),
};

QString fechaDeTexto(const std::optional<QString>& iso)
{
    if (!iso) return {};
    const auto date = parseDate(*iso);
    return date ? fechaCorta(*date) : *iso;
}

Response exportar(Db& db, const Request& request)
{
    requirePermission(request, QStringLiteral("modificar_socios"));
    const QString tenantId = request.auth.tenantId;
    QList<QStringList> lineas{kColumnas + QStringList{QStringLiteral("activo")}};
    Query q(db.sql(), "SELECT id FROM socios WHERE tenant_id = ? ORDER BY busqueda", tenantId);
    while (q.next()) {
        const SocioRow s = *loadSocio(db, tenantId, q.text(0));
        std::optional<MembresiaRow> ultima;
        for (const MembresiaRow& m : membresiasDe(db, tenantId, s.id))
            if (!m.cancelada() && (!ultima || m.vence > ultima->vence)) ultima = m;
        lineas.append(QStringList{
            s.nombre,
            s.dni,
            s.telefono.value_or(QString()),
            s.email.value_or(QString()),
            s.direccion.value_or(QString()),
            fechaDeTexto(s.fechaNacimiento),
            ultima ? ultima->servicioNombre : QString(),
            ultima ? fechaDeTexto(ultima->vence) : QString(),
            s.observaciones.value_or(QString()),
            s.activo ? QStringLiteral("sí") : QStringLiteral("no"),
        });
    }
    Response response;
    response.contentType = "text/csv; charset=utf-8";
    response.headers.append(
        {QByteArrayLiteral("Content-Disposition"), QByteArrayLiteral("attachment; filename=\"socios.csv\"")});
    response.body = archivoCsv(lineas);
    return response;
}

// ---- Import ----------------------------------------------------------------

// Column names accepted in the header row (folded, spaces as "_").
int columnaDe(const QString& titulo)
{
    QString clave = plegar(titulo);
    clave.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QHash<QString, QString> sinonimos{
        {QStringLiteral("nombre_y_apellido"), QStringLiteral("nombre")},
        {QStringLiteral("apellido_y_nombre"), QStringLiteral("nombre")},
        {QStringLiteral("documento"), QStringLiteral("dni")},
        {QStringLiteral("celular"), QStringLiteral("telefono")},
        {QStringLiteral("mail"), QStringLiteral("email")},
        {QStringLiteral("e-mail"), QStringLiteral("email")},
        {QStringLiteral("nacimiento"), QStringLiteral("fecha_nacimiento")},
        {QStringLiteral("vencimiento"), QStringLiteral("vence")},
    };
    return int(kColumnas.indexOf(sinonimos.value(clave, clave)));
}

struct Reporte {
    int nuevos = 0;
    int conServicio = 0;
    int yaExistian = 0;
    int cantidadErrores = 0;
    int cantidadAvisos = 0;
    QJsonArray errores;
    QJsonArray avisos;

    void error(int fila, const QString& motivo)
    {
        if (++cantidadErrores <= kFilasListadas)
            errores.append(QJsonObject{{QStringLiteral("fila"), fila}, {QStringLiteral("motivo"), motivo}});
    }
    void aviso(int fila, const QString& motivo)
    {
        if (++cantidadAvisos <= kFilasListadas)
            avisos.append(QJsonObject{{QStringLiteral("fila"), fila}, {QStringLiteral("motivo"), motivo}});
    }
    QJsonObject toJson(bool simulado) const
    {
        return QJsonObject{
            {QStringLiteral("simulado"), simulado},
            {QStringLiteral("nuevos"), nuevos},
            {QStringLiteral("con_servicio"), conServicio},
            {QStringLiteral("ya_existian"), yaExistian},
            {QStringLiteral("cantidad_errores"), cantidadErrores},
            {QStringLiteral("errores"), errores},
            {QStringLiteral("cantidad_avisos"), cantidadAvisos},
            {QStringLiteral("avisos"), avisos},
        };
    }
};

Response importar(Db& db, const Request& request)
{
    requirePermission(request, QStringLiteral("modificar_socios"));
    const QString tenantId = request.auth.tenantId;
    std::optional<QByteArray> archivo;
    for (const UploadedFile& file : request.files)
        if (file.field == QLatin1String("archivo")) archivo = file.data;
    bool simular = true;  // without the field, only a preview
    if (request.body.contains(QStringLiteral("simular"))) {
        const QString value = request.body.value(QStringLiteral("simular")).toString().trimmed();
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            throw HttpError::invalid(QStringLiteral("simular"), QStringLiteral("simular tiene que ser 1 o 0."));
        simular = value == QLatin1String("1");
    }
    if (!archivo || archivo->isEmpty())
        throw HttpError::invalid(QStringLiteral("archivo"), QStringLiteral("Elegí una planilla para importar."));
    const LecturaPlanilla lectura = leerPlanilla(*archivo);
    if (!lectura.error.isEmpty()) throw HttpError::invalid(QStringLiteral("archivo"), lectura.error);

    // The header is the first row with any text.
    qsizetype primera = 0;
    while (primera < lectura.filas.size() && lectura.filas[primera].celdas.join(QString()).trimmed().isEmpty())
        ++primera;
    if (primera == lectura.filas.size())
        throw HttpError::invalid(QStringLiteral("archivo"), QStringLiteral("La planilla está vacía."));
    QList<int> columnas;  // sheet column → known column, or -1
    for (const QString& titulo : lectura.filas[primera].celdas) columnas.append(columnaDe(titulo));
    if (!columnas.contains(0) || !columnas.contains(1))
        throw HttpError::invalid(QStringLiteral("archivo"),
                                 QStringLiteral("La planilla no tiene las columnas nombre y dni. Usá la planilla de "
                                                "ejemplo."));

    QList<ServicioRow> servicios;
    Query sq(db.sql(), "SELECT id FROM servicios WHERE tenant_id = ?", tenantId);
    while (sq.next()) servicios.append(*loadServicio(db, tenantId, sq.text(0)));

    static const QRegularExpression dniValido(QStringLiteral(R"(^\d{6,11}$)"));
    static const QRegularExpression emailValido(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    const QDate dia = hoy();
    Reporte reporte;
    QHash<QString, int> filaDeDni;
    for (qsizetype i = primera + 1; i < lectura.filas.size(); ++i) {
        const FilaPlanilla& fila = lectura.filas[i];
        QStringList valores(kColumnas.size());
        for (qsizetype c = 0; c < fila.celdas.size() && c < columnas.size(); ++c)
            if (columnas[c] >= 0) valores[columnas[c]] = fila.celdas[c].trimmed();
        if (valores.join(QString()).isEmpty()) continue;
        const int n = fila.numero;

        const QString nombre = valores[0].simplified();
        const QString dni = normalizarDni(valores[1]);
        if (nombre.isEmpty()) {
            reporte.error(n, QStringLiteral("Falta el nombre."));
            continue;
        }
        if (nombre.size() > 255) {
            reporte.error(n, QStringLiteral("El nombre es demasiado largo."));
            continue;
        }
        if (dni.isEmpty()) {
            reporte.error(n, QStringLiteral("Falta el DNI."));
            continue;
        }
        if (!dniValido.match(dni).hasMatch()) {
            reporte.error(
                n, QStringLiteral("El DNI «%1» no es válido: tiene que tener solo números.").arg(valores[1].left(40)));
            continue;
        }
        if (filaDeDni.contains(dni)) {
            reporte.error(n, QStringLiteral("El DNI %1 ya está en la fila %2.").arg(dni).arg(filaDeDni.value(dni)));
            continue;
        }
        filaDeDni.insert(dni, n);
        if (socioPorDni(db, tenantId, dni)) {
            ++reporte.yaExistian;
            continue;
        }

        SocioRow socio;
        socio.id = newId();
        socio.tenantId = tenantId;
        socio.nombre = nombre;
        socio.dni = dni;
        const auto texto = [](const QString& value, int max) {
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value.left(max));
        };
        socio.telefono = texto(valores[2], 40);
        socio.direccion = texto(valores[4], 255);
        socio.observaciones = texto(valores[8], 2000);
        QStringList aclaraciones;
        if (!valores[3].isEmpty()) {
            if (emailValido.match(valores[3]).hasMatch()) socio.email = valores[3].left(255);
            else
                aclaraciones
                    << QStringLiteral("el email «%1» no es válido y se carga sin email").arg(valores[3].left(60));
        }
        if (!valores[5].isEmpty()) {
            const auto nacimiento = fechaDePlanilla(valores[5]);
            if (nacimiento && *nacimiento <= dia) socio.fechaNacimiento = nacimiento->toString(Qt::ISODate);
            else
                aclaraciones << QStringLiteral("la fecha de nacimiento «%1» no se entiende y se carga sin fecha")
                                    .arg(valores[5].left(40));
        }

        // A membership in force from the sheet: no sale, no cash.
        std::optional<MembresiaRow> membresia;
        if (!valores[6].isEmpty() || !valores[7].isEmpty()) {
            const ServicioRow* servicio = nullptr;
            for (const ServicioRow& s : servicios)
                if (plegar(s.nombre) == plegar(valores[6])) servicio = &s;
            const auto vence = fechaDePlanilla(valores[7]);
            if (valores[6].isEmpty()) {
                aclaraciones << QStringLiteral("tiene vencimiento pero no servicio, se carga sin servicio");
            } else if (!servicio) {
                aclaraciones << QStringLiteral("no encontramos el servicio «%1», se carga sin servicio")
                                    .arg(valores[6].left(60));
            } else if (!servicio->activo) {
                aclaraciones
                    << QStringLiteral("el servicio %1 está desactivado, se carga sin servicio").arg(servicio->nombre);
            } else if (valores[7].isEmpty() || !vence) {
                aclaraciones << QStringLiteral("falta la fecha de vencimiento o no se entiende, se carga sin servicio");
            } else if (*vence < dia) {
                aclaraciones
                    << QStringLiteral("el servicio venció el %1, se carga sin servicio").arg(fechaCorta(*vence));
            } else {
                MembresiaRow m;
                m.id = newId();
                m.tenantId = tenantId;
                m.socioId = socio.id;
                m.servicioId = servicio->id;
                m.servicioNombre = servicio->nombre;
                QDate inicio = servicio->duracionUnidad == QLatin1String("dias")
                    ? vence->addDays(-(servicio->duracionCantidad - 1))
                    : vence->addDays(1).addMonths(-int(servicio->duracionCantidad));
                m.inicio = std::min(inicio, dia).toString(Qt::ISODate);
                m.vence = vence->toString(Qt::ISODate);
                m.precio = 0;  // from the sheet: nothing charged here
                membresia = m;
            }
        }
        if (!aclaraciones.isEmpty()) {
            QString motivo = aclaraciones.join(QStringLiteral("; "));
            motivo[0] = motivo[0].toUpper();
            reporte.aviso(n, motivo + QLatin1Char('.'));
        }
        ++reporte.nuevos;
        if (membresia) ++reporte.conServicio;
        if (simular) continue;

        saveSocio(db, socio);
        Cambio cambio = cambioDeSocio(QStringLiteral("socio"), QStringLiteral("creado"), socio, request.auth.userId);
        cambio.cambios.valor(QStringLiteral("origen"), QStringLiteral("importación"));
        registrarCambio(db, tenantId, cambio);
        if (membresia) {
            insertarMembresia(db, *membresia);
            Cambio asignado
                = cambioDeSocio(QStringLiteral("membresia"), QStringLiteral("creado"), socio, request.auth.userId);
            asignado.cambios.valor(QStringLiteral("descripcion"), membresia->servicioNombre)
                .valor(QStringLiteral("vence"), fechaCorta(QDate::fromString(membresia->vence, Qt::ISODate)))
                .valor(QStringLiteral("origen"), QStringLiteral("importación"));
            registrarCambio(db, tenantId, asignado);
        }
    }
    return Response::json(reporte.toJson(simular));
}

}  // namespace

void registerVencimientosRoutes(Router& router, Context& context)
{
    Db& db = context.db;
    router.get(QStringLiteral("/gimnasio/vencimientos"), Access::Signed,
               [&db](Request& request) { return vencimientos(db, request); });
    router.get(QStringLiteral("/gimnasio/ausentes"), Access::Signed,
               [&db](Request& request) { return ausentes(db, request); });
    router.get(QStringLiteral("/gimnasio/socios/exportar"), Access::Signed,
               [&db](Request& request) { return exportar(db, request); });
    router.post(QStringLiteral("/gimnasio/socios/importar"), Access::Signed,
                [&db](Request& request) { return importar(db, request); });
}

}  // namespace devserver
