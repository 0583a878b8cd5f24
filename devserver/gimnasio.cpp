#include "gimnasio.h"

#include "clientes.h"
#include "common.h"
#include "db.h"
#include "http.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>

namespace devserver {

namespace {

std::optional<QDate> g_hoyFijo;

QByteArray jsonFragment(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

std::optional<QString> optionalText(const QJsonValue& value)
{
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    return value.toString();
}

constexpr const char* kSocioColumnas
    = "id, tenant_id, nombre, dni, activo, porcentaje_descuento, consentimiento_salud_at, "
      "consentimiento_salud_user_id, telefono, email, direccion, fecha_nacimiento, sexo, contacto_emergencia_nombre, "
      "contacto_emergencia_telefono, contacto_emergencia_vinculo, observaciones, apto_medico_vence, medicos, "
      "created_at, updated_at";

SocioRow socioFrom(const Query& q)
{
    SocioRow row;
    row.id = q.text(0);
    row.tenantId = q.text(1);
    row.nombre = q.text(2);
    row.dni = q.text(3);
    row.activo = q.boolean(4);
    row.porcentajeDescuento = q.integer(5);
    row.consentimientoSaludAt = q.optText(6);
    row.consentimientoSaludUserId = q.optText(7);
    row.telefono = q.optText(8);
    row.email = q.optText(9);
    row.direccion = q.optText(10);
    row.fechaNacimiento = q.optText(11);
    row.sexo = q.optText(12);
    row.contactoEmergenciaNombre = q.optText(13);
    row.contactoEmergenciaTelefono = q.optText(14);
    row.contactoEmergenciaVinculo = q.optText(15);
    row.observaciones = q.optText(16);
    row.aptoMedicoVence = q.optText(17);
    if (const auto medicos = q.optText(18)) row.medicos = QJsonDocument::fromJson(medicos->toUtf8()).object();
    row.createdAt = q.text(19);
    row.updatedAt = q.text(20);
    return row;
}

constexpr const char* kServicioColumnas
    = "id, tenant_id, nombre, precio, duracion_cantidad, duracion_unidad, activo, limite_ingresos, limite_periodo";

}  // namespace

// ---- The gym's day ---------------------------------------------------------

void fijarHoy(std::optional<QDate> fecha)
{
    g_hoyFijo = fecha;
}

QDate hoy()
{
    if (g_hoyFijo) return *g_hoyFijo;
    return QDateTime::currentDateTimeUtc().toTimeZone(zonaArgentina()).date();
}

QString ahoraIso()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!g_hoyFijo) return isoUtc(now);
    const QTime hora = now.toTimeZone(zonaArgentina()).time();
    return isoUtc(QDateTime(*g_hoyFijo, hora, zonaArgentina()));
}

QString inicioDelDia(const QDate& fecha)
{
    return isoUtc(QDateTime(fecha, QTime(0, 0), zonaArgentina()));
}

QDate diaArgentino(const QString& momentoIso)
{
    const auto moment = parseDateTime(momentoIso);
    return moment ? moment->toTimeZone(zonaArgentina()).date() : QDate();
}

QDate lunesDe(const QDate& fecha)
{
    return fecha.addDays(1 - fecha.dayOfWeek());
}

// ---- Tables ----------------------------------------------------------------

const std::vector<const char*>& esquemaGimnasio()
{
    // A member's id is also a customer id; "busqueda" is the folded name and
    // DNI the list searches. "medicos" is the medical record as JSON.
    static const std::vector<const char*> statements{
        R"(CREATE TABLE servicios (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            nombre TEXT NOT NULL,
            precio INTEGER NOT NULL,
            duracion_cantidad INTEGER NOT NULL,
            duracion_unidad TEXT NOT NULL,
            activo INTEGER NOT NULL DEFAULT 1,
            limite_ingresos INTEGER, limite_periodo TEXT,
            created_at TEXT NOT NULL, updated_at TEXT NOT NULL))",
        R"(CREATE TABLE socios (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            nombre TEXT NOT NULL,
            dni TEXT NOT NULL,
            activo INTEGER NOT NULL DEFAULT 1,
            porcentaje_descuento INTEGER NOT NULL DEFAULT 0,
            consentimiento_salud_at TEXT, consentimiento_salud_user_id TEXT,
            telefono TEXT, email TEXT, direccion TEXT,
            fecha_nacimiento TEXT, sexo TEXT,
            contacto_emergencia_nombre TEXT, contacto_emergencia_telefono TEXT, contacto_emergencia_vinculo TEXT,
            observaciones TEXT,
            apto_medico_vence TEXT,
            medicos TEXT,
            busqueda TEXT NOT NULL,
            created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
            UNIQUE (tenant_id, dni)))",
        R"(CREATE TABLE membresias (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            socio_id TEXT NOT NULL,
            servicio_id TEXT NOT NULL,
            servicio_nombre TEXT NOT NULL,
            precio INTEGER NOT NULL,
            inicio TEXT NOT NULL,
            vence TEXT NOT NULL,
            estado TEXT NOT NULL DEFAULT 'activa',
            congelada_desde TEXT,
            venta_id TEXT,
            aviso_whatsapp_at TEXT,
            created_at TEXT NOT NULL))",
        R"(CREATE INDEX membresias_socio ON membresias(tenant_id, socio_id))",
        // The change history: "cambios" is a JSON object text whose key order
        // is kept as written.
        R"(CREATE TABLE cambios (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            entidad TEXT NOT NULL,
            accion TEXT NOT NULL,
            socio_id TEXT,
            sujeto_nombre TEXT,
            user_id TEXT,
            cambios TEXT NOT NULL,
            created_at TEXT NOT NULL))",
        R"(CREATE INDEX cambios_fecha ON cambios(tenant_id, created_at))",
        R"(CREATE INDEX cambios_socio ON cambios(tenant_id, socio_id))",
        // Every DNI typed at a kiosk and every member let in by hand.
        R"(CREATE TABLE ingresos (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            socio_id TEXT,
            membresia_id TEXT,
            servicio_nombre TEXT,
            aprobado INTEGER NOT NULL,
            pasar_por_recepcion INTEGER NOT NULL DEFAULT 0,
            apto_vencido INTEGER NOT NULL DEFAULT 0,
            alerta_salud INTEGER NOT NULL DEFAULT 0,
            motivo TEXT,
            dni_final TEXT,
            manual INTEGER NOT NULL DEFAULT 0,
            usuario_id TEXT,
            nota TEXT,
            tablet_id TEXT,
            created_at TEXT NOT NULL))",
        R"(CREATE INDEX ingresos_fecha ON ingresos(tenant_id, created_at))",
        R"(CREATE INDEX ingresos_socio ON ingresos(tenant_id, socio_id, created_at))",
        // Kiosk tablets: only the SHA-256 of their token is kept.
        R"(CREATE TABLE tablets (
            id TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            nombre TEXT NOT NULL,
            token_hash TEXT NOT NULL UNIQUE,
            creada_por TEXT,
            created_at TEXT NOT NULL,
            ultimo_uso_at TEXT,
            revocada_at TEXT))",
        R"(CREATE TABLE gimnasio_config (
            tenant_id TEXT PRIMARY KEY,
            tolerancia_dias INTEGER NOT NULL DEFAULT 0,
            aviso_dias INTEGER NOT NULL DEFAULT 5,
            avisos_whatsapp INTEGER NOT NULL DEFAULT 0,
            whatsapp_conectado_at TEXT))",
        // Single-use tickets of the demo WhatsApp connection page.
        R"(CREATE TABLE whatsapp_tickets (
            ticket_hash TEXT PRIMARY KEY,
            tenant_id TEXT NOT NULL,
            expires_at TEXT NOT NULL,
            used INTEGER NOT NULL DEFAULT 0))",
    };
    return statements;
}

// ---- Text ------------------------------------------------------------------

QString plegar(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c.toLower());
    return folded.simplified();
}

QString fechaCorta(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

QString enlaceWhatsapp(const std::optional<QString>& telefono, const QString& mensaje)
{
    if (!telefono) return {};
    QString digits;
    for (const QChar c : *telefono)
        if (c.isDigit()) digits.append(c);
    if (digits.startsWith(QLatin1String("00"))) digits = digits.mid(2);
    if (!(digits.startsWith(QLatin1String("54")) && digits.size() >= 12)) {
        while (digits.startsWith(QLatin1Char('0'))) digits = digits.mid(1);
        if (digits.size() < 8) return {};
        digits = QStringLiteral("549") + digits;  // Argentine mobile numbers
    }
    return QStringLiteral("https://wa.me/%1?text=%2")
        .arg(digits, QString::fromLatin1(QUrl::toPercentEncoding(mensaje)));
}

// ---- Change history --------------------------------------------------------

Cambios& Cambios::campo(const QString& key, const QJsonValue& antes, const QJsonValue& despues)
{
    partes_.append({key, "{\"antes\":" + jsonFragment(antes) + ",\"despues\":" + jsonFragment(despues) + '}'});
    return *this;
}

Cambios& Cambios::sensible(const QString& key)
{
    partes_.append({key, QByteArrayLiteral("{\"sensible\":true}")});
    return *this;
}

Cambios& Cambios::valor(const QString& key, const QJsonValue& value)
{
    partes_.append({key, jsonFragment(value)});
    return *this;
}

QByteArray Cambios::json() const
{
    QByteArray text = "{";
    for (const auto& [key, value] : partes_) {
        if (text.size() > 1) text += ',';
        text += jsonFragment(key) + ':' + value;
    }
    return text + '}';
}

void registrarCambio(Db& db, const QString& tenantId, const Cambio& cambio)
{
    Query(db.sql(),
          "INSERT INTO cambios (id, tenant_id, entidad, accion, socio_id, sujeto_nombre, user_id, cambios, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          newId(), tenantId, cambio.entidad, cambio.accion, cambio.socioId, cambio.sujetoNombre, cambio.userId,
          QString::fromUtf8(cambio.cambios.json()), cambio.createdAt.isEmpty() ? ahoraIso() : cambio.createdAt)
        .exec();
}

Cambio cambioDeSocio(const QString& entidad, const QString& accion, const SocioRow& socio, const QString& userId)
{
    Cambio cambio;
    cambio.entidad = entidad;
    cambio.accion = accion;
    cambio.socioId = socio.id;
    cambio.sujetoNombre = socio.nombre;
    if (!userId.isEmpty()) cambio.userId = userId;
    return cambio;
}

QByteArray historialJson(Db& db, const QString& tenantId, const std::optional<QString>& socioId,
                         const std::optional<QString>& entidad, int page, int perPage)
{
    const char* filter
        = " WHERE c.tenant_id = ?1 AND (?2 IS NULL OR c.socio_id = ?2) AND (?3 IS NULL OR c.entidad = ?3)";
    Query count(db.sql(), (std::string("SELECT COUNT(*) FROM cambios c") + filter).c_str(), tenantId, socioId, entidad);
    count.next();
    Page pagina;
    pagina.page = page;
    pagina.perPage = perPage;
    Query q(db.sql(),
            (std::string("SELECT c.id, c.accion, c.entidad, c.cambios, u.name, c.sujeto_nombre, c.created_at "
                         "FROM cambios c LEFT JOIN users u ON u.id = c.user_id")
             + filter + " ORDER BY c.created_at DESC, c.rowid DESC LIMIT ?4 OFFSET ?5")
                .c_str(),
            tenantId, socioId, entidad, pagina.perPage, pagina.offset());
    // "cambios" is spliced in as stored, so its keys keep their order; each
    // entry first carries a marker that no escaped text can contain.
    const QString marca = QStringLiteral("\x01cambios-%1-").arg(QRandomGenerator::global()->generate64());
    QJsonArray data;
    QList<QByteArray> crudos;
    while (q.next()) {
        data.append(QJsonObject{
            {QStringLiteral("id"), q.text(0)},
            {QStringLiteral("accion"), q.text(1)},
            {QStringLiteral("entidad"), q.text(2)},
            {QStringLiteral("cambios"), marca + QString::number(crudos.size())},
            {QStringLiteral("user_nombre"), q.jsonText(4)},
            {QStringLiteral("sujeto_nombre"), q.jsonText(5)},
            {QStringLiteral("created_at"), q.text(6)},
        });
        crudos.append(q.text(3).toUtf8());
    }
    QByteArray body = QJsonDocument(paginated(data, pagina, count.integer(0))).toJson(QJsonDocument::Compact);
    for (int i = 0; i < crudos.size(); ++i) body.replace(jsonFragment(marca + QString::number(i)), crudos[i]);
    return body;
}

// ---- Members ---------------------------------------------------------------

bool SocioRow::alertaSalud() const
{
    for (const char* key : {"alergias", "condiciones_medicas", "lesiones", "restricciones"})
        if (optionalText(medicos.value(QLatin1String(key)))) return true;
    return false;
}

bool SocioRow::aptoVencido() const
{
    if (!aptoMedicoVence) return false;
    const auto fecha = parseDate(*aptoMedicoVence);
    return fecha && *fecha < hoy();
}

QString normalizarDni(const QString& dni)
{
    QString digits = dni.trimmed();
    digits.remove(QLatin1Char('.'));
    digits.remove(QLatin1Char(' '));
    return digits;
}

std::optional<SocioRow> loadSocio(Db& db, const QString& tenantId, const QString& id)
{
    Query q(db.sql(), (std::string("SELECT ") + kSocioColumnas + " FROM socios WHERE tenant_id = ? AND id = ?").c_str(),
            tenantId, id);
    if (!q.next()) return std::nullopt;
    return socioFrom(q);
}

std::optional<SocioRow> socioPorDni(Db& db, const QString& tenantId, const QString& dni)
{
    Query q(db.sql(),
            (std::string("SELECT ") + kSocioColumnas + " FROM socios WHERE tenant_id = ? AND dni = ?").c_str(),
            tenantId, normalizarDni(dni));
    if (!q.next()) return std::nullopt;
    return socioFrom(q);
}

void saveSocio(Db& db, SocioRow& row)
{
    row.updatedAt = nowIso();
    if (row.createdAt.isEmpty()) row.createdAt = row.updatedAt;
    const QString medicos = row.medicos.isEmpty()
        ? QString()
        : QString::fromUtf8(QJsonDocument(row.medicos).toJson(QJsonDocument::Compact));
    Query(db.sql(),
          "INSERT INTO socios (id, tenant_id, nombre, dni, activo, porcentaje_descuento, consentimiento_salud_at, "
          "consentimiento_salud_user_id, telefono, email, direccion, fecha_nacimiento, sexo, "
          "contacto_emergencia_nombre, contacto_emergencia_telefono, contacto_emergencia_vinculo, observaciones, "
          "apto_medico_vence, medicos, busqueda, created_at, updated_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT(id) DO UPDATE SET nombre = excluded.nombre, dni = excluded.dni, activo = excluded.activo, "
          "porcentaje_descuento = excluded.porcentaje_descuento, "
          "consentimiento_salud_at = excluded.consentimiento_salud_at, "
          "consentimiento_salud_user_id = excluded.consentimiento_salud_user_id, telefono = excluded.telefono, "
          "email = excluded.email, direccion = excluded.direccion, fecha_nacimiento = excluded.fecha_nacimiento, "
          "sexo = excluded.sexo, contacto_emergencia_nombre = excluded.contacto_emergencia_nombre, "
          "contacto_emergencia_telefono = excluded.contacto_emergencia_telefono, "
          "contacto_emergencia_vinculo = excluded.contacto_emergencia_vinculo, observaciones = excluded.observaciones, "
          "apto_medico_vence = excluded.apto_medico_vence, medicos = excluded.medicos, busqueda = excluded.busqueda, "
          "updated_at = excluded.updated_at WHERE socios.tenant_id = excluded.tenant_id",
          row.id, row.tenantId, row.nombre, row.dni, row.activo, row.porcentajeDescuento, row.consentimientoSaludAt,
          row.consentimientoSaludUserId, row.telefono, row.email, row.direccion, row.fechaNacimiento, row.sexo,
          row.contactoEmergenciaNombre, row.contactoEmergenciaTelefono, row.contactoEmergenciaVinculo,
          row.observaciones, row.aptoMedicoVence, medicos, plegar(row.nombre) + QLatin1Char(' ') + row.dni,
          row.createdAt, row.updatedAt)
        .exec();

    // The same person as a customer of the point of sale.
    ClienteRow cliente;
    if (auto existing = loadCliente(db, row.tenantId, row.id)) {
        cliente = *existing;
        cliente.version += 1;
    } else {
        cliente.id = row.id;
        cliente.tenantId = row.tenantId;
        cliente.createdAt = row.createdAt;
    }
    cliente.nombre = row.nombre;
    cliente.dniCuit = row.dni;
    cliente.telefono = row.telefono;
    cliente.email = row.email;
    cliente.direccion = row.direccion;
    cliente.porcentajeDescuento = row.porcentajeDescuento;
    cliente.activo = row.activo;
    saveCliente(db, cliente);
}

QJsonObject socioJson(Db& db, const SocioRow& row, bool conMedicos)
{
    QJsonObject json{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("nombre"), row.nombre},
        {QStringLiteral("dni"), row.dni},
        {QStringLiteral("activo"), row.activo},
        {QStringLiteral("alerta_salud"), row.alertaSalud()},
        {QStringLiteral("apto_vencido"), row.aptoVencido()},
        {QStringLiteral("porcentaje_descuento"), row.porcentajeDescuento},
        {QStringLiteral("saldo_cuenta_corriente"), saldoCliente(db, row.tenantId, row.id)},
        {QStringLiteral("consentimiento_salud_at"), textOrNull(row.consentimientoSaludAt)},
        {QStringLiteral("telefono"), textOrNull(row.telefono)},
        {QStringLiteral("email"), textOrNull(row.email)},
        {QStringLiteral("direccion"), textOrNull(row.direccion)},
        {QStringLiteral("fecha_nacimiento"), textOrNull(row.fechaNacimiento)},
        {QStringLiteral("sexo"), textOrNull(row.sexo)},
        {QStringLiteral("contacto_emergencia_nombre"), textOrNull(row.contactoEmergenciaNombre)},
        {QStringLiteral("contacto_emergencia_telefono"), textOrNull(row.contactoEmergenciaTelefono)},
        {QStringLiteral("contacto_emergencia_vinculo"), textOrNull(row.contactoEmergenciaVinculo)},
        {QStringLiteral("observaciones"), textOrNull(row.observaciones)},
        {QStringLiteral("apto_medico_vence"), textOrNull(row.aptoMedicoVence)},
        {QStringLiteral("created_at"), row.createdAt},
        {QStringLiteral("updated_at"), row.updatedAt},
    };
    if (conMedicos) {
        QJsonObject medicos;
        for (const char* key : kClavesMedicas)
            medicos.insert(QLatin1String(key), textOrNull(optionalText(row.medicos.value(QLatin1String(key)))));
        json.insert(QStringLiteral("medicos"), medicos);
    }
    return json;
}

// ---- Services and memberships ------------------------------------------------

std::optional<ServicioRow> loadServicio(Db& db, const QString& tenantId, const QString& id)
{
    Query q(db.sql(),
            (std::string("SELECT ") + kServicioColumnas + " FROM servicios WHERE tenant_id = ? AND id = ?").c_str(),
            tenantId, id);
    if (!q.next()) return std::nullopt;
    ServicioRow row;
    row.id = q.text(0);
    row.tenantId = q.text(1);
    row.nombre = q.text(2);
    row.precio = q.integer(3);
    row.duracionCantidad = q.integer(4);
    row.duracionUnidad = q.text(5);
    row.activo = q.boolean(6);
    row.limiteIngresos = q.optInteger(7);
    row.limitePeriodo = q.optText(8);
    return row;
}

QJsonObject servicioJson(const ServicioRow& row)
{
    return QJsonObject{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("nombre"), row.nombre},
        {QStringLiteral("precio"), row.precio},
        {QStringLiteral("duracion_cantidad"), row.duracionCantidad},
        {QStringLiteral("duracion_unidad"), row.duracionUnidad},
        {QStringLiteral("activo"), row.activo},
        {QStringLiteral("limite_ingresos"), integerOrNull(row.limiteIngresos)},
        {QStringLiteral("limite_periodo"), textOrNull(row.limitePeriodo)},
    };
}

QDate venceDesde(const ServicioRow& servicio, const QDate& inicio)
{
    if (servicio.duracionUnidad == QLatin1String("dias")) return inicio.addDays(servicio.duracionCantidad - 1);
    return inicio.addMonths(int(servicio.duracionCantidad)).addDays(-1);
}

bool MembresiaRow::vigente(const QDate& dia) const
{
    if (cancelada() || congelada()) return false;
    const QString texto = dia.toString(Qt::ISODate);
    return inicio <= texto && texto <= vence;
}

qint64 MembresiaRow::diasRestantes(const QDate& dia) const
{
    return dia.daysTo(QDate::fromString(vence, Qt::ISODate));
}

MembresiaRow membresiaFrom(const Query& q)
{
    MembresiaRow row;
    row.id = q.text(0);
    row.tenantId = q.text(1);
    row.socioId = q.text(2);
    row.servicioId = q.text(3);
    row.servicioNombre = q.text(4);
    row.precio = q.integer(5);
    row.inicio = q.text(6);
    row.vence = q.text(7);
    row.estado = q.text(8);
    row.congeladaDesde = q.optText(9);
    row.ventaId = q.optText(10);
    row.avisoWhatsappAt = q.optText(11);
    row.createdAt = q.text(12);
    return row;
}

std::optional<MembresiaRow> loadMembresia(Db& db, const QString& tenantId, const QString& id)
{
    Query q(db.sql(),
            (std::string("SELECT ") + kMembresiaColumnas + " FROM membresias WHERE tenant_id = ? AND id = ?").c_str(),
            tenantId, id);
    if (!q.next()) return std::nullopt;
    return membresiaFrom(q);
}

QList<MembresiaRow> membresiasDe(Db& db, const QString& tenantId, const QString& socioId)
{
    Query q(db.sql(),
            (std::string("SELECT ") + kMembresiaColumnas
             + " FROM membresias WHERE tenant_id = ? AND socio_id = ? ORDER BY inicio DESC, created_at DESC")
                .c_str(),
            tenantId, socioId);
    QList<MembresiaRow> list;
    while (q.next()) list.append(membresiaFrom(q));
    return list;
}

QJsonObject membresiaJson(const MembresiaRow& row)
{
    const QDate dia = hoy();
    return QJsonObject{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("socio_id"), row.socioId},
        {QStringLiteral("servicio_id"), row.servicioId},
        {QStringLiteral("servicio_nombre"), row.servicioNombre},
        {QStringLiteral("precio"), row.precio},
        {QStringLiteral("inicio"), row.inicio},
        {QStringLiteral("vence"), row.vence},
        {QStringLiteral("estado"), row.estado},
        {QStringLiteral("vigente"), row.vigente(dia)},
        {QStringLiteral("dias_restantes"), row.diasRestantes(dia)},
        {QStringLiteral("congelada_desde"), textOrNull(row.congeladaDesde)},
        {QStringLiteral("venta_id"), textOrNull(row.ventaId)},
        {QStringLiteral("created_at"), row.createdAt},
    };
}

void insertarMembresia(Db& db, const MembresiaRow& row)
{
    Query(
        db.sql(),
        "INSERT INTO membresias (id, tenant_id, socio_id, servicio_id, servicio_nombre, precio, inicio, vence, estado, "
        "congelada_desde, venta_id, aviso_whatsapp_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        row.id, row.tenantId, row.socioId, row.servicioId, row.servicioNombre, row.precio, row.inicio, row.vence,
        row.estado, row.congeladaDesde, row.ventaId, row.avisoWhatsappAt,
        row.createdAt.isEmpty() ? nowIso() : row.createdAt)
        .exec();
}

// ---- Check-in configuration --------------------------------------------------

ConfigGimnasio configDe(Db& db, const QString& tenantId)
{
    ConfigGimnasio config;
    Query q(db.sql(),
            "SELECT tolerancia_dias, aviso_dias, avisos_whatsapp, whatsapp_conectado_at FROM gimnasio_config "
            "WHERE tenant_id = ?",
            tenantId);
    if (q.next()) {
        config.toleranciaDias = q.integer(0);
        config.avisoDias = q.integer(1);
        config.avisosWhatsapp = q.boolean(2);
        config.whatsappConectado = !q.isNull(3);
    }
    return config;
}

QString registrarIngreso(Db& db, const IngresoNuevo& ingreso)
{
    const QString id = newId();
    Query(
        db.sql(),
        "INSERT INTO ingresos (id, tenant_id, socio_id, membresia_id, servicio_nombre, aprobado, pasar_por_recepcion, "
        "apto_vencido, alerta_salud, motivo, dni_final, manual, usuario_id, nota, tablet_id, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        id, ingreso.tenantId, ingreso.socioId, ingreso.membresiaId, ingreso.servicioNombre, ingreso.aprobado,
        ingreso.pasarPorRecepcion, ingreso.aptoVencido, ingreso.alertaSalud, ingreso.motivo, ingreso.dniFinal,
        ingreso.manual, ingreso.usuarioId, ingreso.nota, ingreso.tabletId,
        ingreso.createdAt.isEmpty() ? ahoraIso() : ingreso.createdAt)
        .exec();
    return id;
}

QString nombreGimnasio(Db& db, const QString& tenantId)
{
    Query q(db.sql(), "SELECT nombre_comercio FROM tenants WHERE id = ?", tenantId);
    return q.next() ? q.text(0) : QString();
}

}  // namespace devserver
