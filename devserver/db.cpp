#include "db.h"

#include "gimnasio.h"

#include <QJsonObject>

#include <SQLiteCpp/Transaction.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace devserver {

namespace {

constexpr int kSchemaVersion = 4;

// Every business table carries tenant_id; the ones the client mirrors carry
// "cambio", the change stamp read by "/sync/pull". Money is integer centavos,
// times are ISO-8601 texts in UTC (they sort as text).
constexpr const char* kSchema[] = {
    R"(CREATE TABLE meta (clave TEXT PRIMARY KEY, valor TEXT NOT NULL))",

    R"(CREATE TABLE tenants (
        id TEXT PRIMARY KEY,
        nombre_comercio TEXT NOT NULL,
        titular TEXT, rubro TEXT, direccion TEXT, cuit TEXT, condicion_iva TEXT,
        telefono_contacto TEXT, logo_url TEXT,
        impresora_fiscal_marca TEXT, impresora_fiscal_puerto TEXT, impresora_fiscal_baud_rate INTEGER,
        contrato_version TEXT,
        producto TEXT NOT NULL DEFAULT 'gimnasio',
        created_at TEXT NOT NULL))",

    R"(CREATE TABLE users (
        id TEXT PRIMARY KEY,
        name TEXT NOT NULL,
        email TEXT NOT NULL UNIQUE COLLATE NOCASE,
        password_hash TEXT NOT NULL,
        avatar_url TEXT,
        created_at TEXT NOT NULL))",

    R"(CREATE TABLE tenant_users (
        tenant_id TEXT NOT NULL REFERENCES tenants(id),
        user_id TEXT NOT NULL REFERENCES users(id),
        rol TEXT NOT NULL,
        permisos TEXT NOT NULL DEFAULT '',
        activo INTEGER NOT NULL DEFAULT 1,
        PRIMARY KEY (tenant_id, user_id)))",

    R"(CREATE TABLE tokens (
        token_hash TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        tenant_id TEXT NOT NULL,
        device_name TEXT,
        created_at TEXT NOT NULL,
        revoked_at TEXT))",

    R"(CREATE TABLE google_tickets (
        ticket_hash TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        expires_at TEXT NOT NULL,
        used INTEGER NOT NULL DEFAULT 0))",

    R"(CREATE TABLE articulos (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        codigo_barras TEXT, codigo_interno TEXT,
        descripcion TEXT NOT NULL,
        marca TEXT, rubro TEXT, imagen_url TEXT,
        precio_costo INTEGER NOT NULL,
        precio_venta INTEGER NOT NULL,
        precio_promocional INTEGER,
        promocion_desde TEXT, promocion_hasta TEXT,
        stock_actual INTEGER NOT NULL DEFAULT 0,
        stock_minimo INTEGER,
        alicuota_iva REAL NOT NULL DEFAULT 21,
        activo INTEGER NOT NULL DEFAULT 1,
        version INTEGER NOT NULL DEFAULT 1,
        created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
        cambio INTEGER NOT NULL))",
    R"(CREATE INDEX articulos_cambio ON articulos(tenant_id, cambio))",
    R"(CREATE UNIQUE INDEX articulos_codigo ON articulos(tenant_id, codigo_barras) WHERE codigo_barras IS NOT NULL)",

    R"(CREATE TABLE stock_movimientos (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        articulo_id TEXT NOT NULL,
        tipo TEXT NOT NULL,
        cantidad INTEGER NOT NULL,
        stock_resultante INTEGER NOT NULL,
        nota TEXT, venta_id TEXT, usuario_id TEXT,
        created_at TEXT NOT NULL))",

    R"(CREATE TABLE clientes (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        nombre TEXT NOT NULL,
        dni_cuit TEXT,
        condicion_iva TEXT NOT NULL DEFAULT 'consumidor_final',
        direccion TEXT, telefono TEXT, email TEXT, zona TEXT,
        porcentaje_descuento INTEGER NOT NULL DEFAULT 0,
        activo INTEGER NOT NULL DEFAULT 1,
        limite_cuenta_corriente INTEGER,
        version INTEGER NOT NULL DEFAULT 1,
        created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
        cambio INTEGER NOT NULL))",
    R"(CREATE INDEX clientes_cambio ON clientes(tenant_id, cambio))",

    R"(CREATE TABLE cuenta_corriente_movimientos (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        cliente_id TEXT NOT NULL,
        tipo TEXT NOT NULL,
        monto INTEGER NOT NULL,
        forma_pago TEXT, nota TEXT, venta_id TEXT, usuario_id TEXT,
        created_at TEXT NOT NULL))",
    R"(CREATE INDEX ctacte_cliente ON cuenta_corriente_movimientos(tenant_id, cliente_id))",

    R"(CREATE TABLE cajas (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        device_id TEXT NOT NULL,
        nombre_dispositivo TEXT,
        usuario_id TEXT,
        monto_inicial INTEGER NOT NULL,
        monto_final_declarado INTEGER, monto_final_calculado INTEGER, diferencia INTEGER,
        estado TEXT NOT NULL,
        created_at TEXT NOT NULL, cerrada_at TEXT,
        cambio INTEGER NOT NULL))",
    R"(CREATE UNIQUE INDEX cajas_abierta ON cajas(tenant_id, device_id) WHERE estado = 'abierta')",
    R"(CREATE INDEX cajas_cambio ON cajas(tenant_id, cambio))",

    // monto is signed: withdrawals are negative.
    R"(CREATE TABLE caja_movimientos (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        caja_id TEXT NOT NULL,
        tipo TEXT NOT NULL,
        monto INTEGER NOT NULL,
        forma_pago TEXT NOT NULL DEFAULT 'efectivo',
        nota TEXT, venta_id TEXT, usuario_id TEXT,
        created_at TEXT NOT NULL,
        cambio INTEGER NOT NULL))",
    R"(CREATE INDEX caja_movimientos_caja ON caja_movimientos(caja_id))",
    R"(CREATE INDEX caja_movimientos_cambio ON caja_movimientos(tenant_id, cambio))",

    R"(CREATE TABLE ventas (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        numero INTEGER NOT NULL,
        cliente_id TEXT, usuario_id TEXT,
        forma_pago TEXT NOT NULL,
        tipo_comprobante TEXT NOT NULL,
        subtotal INTEGER NOT NULL, descuento INTEGER NOT NULL, total INTEGER NOT NULL,
        estado TEXT NOT NULL DEFAULT 'completada',
        device_id TEXT, caja_id TEXT, mp_order_id TEXT,
        motivo_anulacion TEXT, anulada_at TEXT,
        created_at TEXT NOT NULL,
        cambio INTEGER NOT NULL,
        UNIQUE (tenant_id, numero)))",
    R"(CREATE INDEX ventas_fecha ON ventas(tenant_id, created_at))",
    R"(CREATE INDEX ventas_cambio ON ventas(tenant_id, cambio))",

    R"(CREATE TABLE venta_items (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        venta_id TEXT NOT NULL,
        articulo_id TEXT NOT NULL,
        descripcion TEXT NOT NULL,
        alicuota_iva REAL NOT NULL,
        cantidad INTEGER NOT NULL,
        precio_unitario INTEGER NOT NULL,
        subtotal INTEGER NOT NULL,
        orden INTEGER NOT NULL,
        cambio INTEGER NOT NULL))",
    R"(CREATE INDEX venta_items_venta ON venta_items(venta_id))",
    R"(CREATE INDEX venta_items_cambio ON venta_items(tenant_id, cambio))",

    R"(CREATE TABLE notas_credito (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        venta_id TEXT NOT NULL,
        numero INTEGER NOT NULL,
        motivo TEXT NOT NULL,
        subtotal INTEGER NOT NULL, total INTEGER NOT NULL,
        usuario_id TEXT,
        created_at TEXT NOT NULL,
        UNIQUE (tenant_id, numero)))",
    R"(CREATE TABLE nota_credito_items (
        id TEXT PRIMARY KEY,
        nota_credito_id TEXT NOT NULL,
        venta_item_id TEXT NOT NULL,
        cantidad INTEGER NOT NULL,
        precio_unitario INTEGER NOT NULL,
        subtotal INTEGER NOT NULL))",

    // Routines of members: items in their stored order; the gym's own
    // exercises (photos are files named by the server, see rutinas.cpp);
    // public share links, stored by the hash of their token.
    R"(CREATE TABLE rutinas (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        socio_id TEXT NOT NULL,
        nombre TEXT NOT NULL,
        objetivo TEXT, notas TEXT,
        activa INTEGER NOT NULL DEFAULT 1,
        autor_id TEXT,
        created_at TEXT NOT NULL, updated_at TEXT NOT NULL))",
    R"(CREATE INDEX rutinas_socio ON rutinas(tenant_id, socio_id))",
    R"(CREATE TABLE rutina_items (
        rutina_id TEXT NOT NULL REFERENCES rutinas(id) ON DELETE CASCADE,
        orden INTEGER NOT NULL,
        dia INTEGER NOT NULL CHECK (dia BETWEEN 1 AND 7),
        nombre TEXT NOT NULL,
        ejercicio_codigo TEXT, ejercicio_id TEXT, grupo TEXT,
        series INTEGER,
        repeticiones TEXT, peso TEXT, descanso TEXT, notas TEXT,
        PRIMARY KEY (rutina_id, orden)))",
    R"(CREATE TABLE ejercicios (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        nombre TEXT NOT NULL,
        grupo TEXT,
        imagen_archivo TEXT, imagen_tipo TEXT,
        created_at TEXT NOT NULL))",
    R"(CREATE TABLE rutina_enlaces (
        token_hash TEXT PRIMARY KEY,
        rutina_id TEXT NOT NULL REFERENCES rutinas(id) ON DELETE CASCADE,
        created_at TEXT NOT NULL))",

    // Electronic invoices: the business's set-up with the tax authority, the
    // last number authorised per environment, point of sale and voucher type,
    // and one voucher per sale (numbered only once authorised).
    R"(CREATE TABLE arca_configuracion (
        tenant_id TEXT PRIMARY KEY,
        cuit TEXT NOT NULL,
        razon_social TEXT NOT NULL,
        condicion_iva TEXT NOT NULL,
        punto_venta INTEGER NOT NULL,
        concepto INTEGER NOT NULL DEFAULT 1,
        ambiente TEXT NOT NULL DEFAULT 'homologacion',
        activo INTEGER NOT NULL DEFAULT 0,
        tiene_clave INTEGER NOT NULL DEFAULT 0,
        tiene_certificado INTEGER NOT NULL DEFAULT 0,
        inicio_actividades TEXT, ingresos_brutos TEXT, domicilio TEXT, certificado_vence TEXT,
        updated_at TEXT NOT NULL))",
    R"(CREATE TABLE arca_numeracion (
        tenant_id TEXT NOT NULL,
        ambiente TEXT NOT NULL,
        punto_venta INTEGER NOT NULL,
        tipo INTEGER NOT NULL,
        ultimo INTEGER NOT NULL,
        PRIMARY KEY (tenant_id, ambiente, punto_venta, tipo)))",
    R"(CREATE TABLE comprobantes_arca (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        venta_id TEXT NOT NULL UNIQUE,
        estado TEXT NOT NULL,
        letra TEXT NOT NULL,
        tipo INTEGER NOT NULL,
        punto_venta INTEGER NOT NULL,
        numero INTEGER,
        importe_total INTEGER NOT NULL, importe_neto INTEGER NOT NULL, importe_iva INTEGER NOT NULL,
        iva_detalle TEXT NOT NULL DEFAULT '[]',
        doc_tipo INTEGER NOT NULL, doc_nro TEXT NOT NULL,
        condicion_iva_receptor INTEGER NOT NULL,
        ambiente TEXT NOT NULL,
        cuit_emisor TEXT NOT NULL,
        fecha TEXT, cae TEXT, cae_vence TEXT, error TEXT,
        intentos INTEGER NOT NULL DEFAULT 0,
        created_at TEXT NOT NULL, updated_at TEXT NOT NULL))",
    R"(CREATE INDEX comprobantes_arca_estado ON comprobantes_arca(estado))",

    // Public share links: only the SHA-256 of the token is kept.
    R"(CREATE TABLE enlaces_publicos (
        token_hash TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        tipo TEXT NOT NULL,
        ref_id TEXT NOT NULL,
        created_at TEXT NOT NULL))",

    // Card terminals (Mercado Pago Point): the account link, the terminals
    // ("PDV": integrated; "STANDALONE": not yet; an activation takes effect
    // at integrado_desde, after the terminal restarts) and every payment
    // intent as a charge. estado is the terminal's: OPEN, ON_TERMINAL,
    // PROCESSING, FINISHED, REJECTED, CANCELED or ABANDONED.
    R"(CREATE TABLE mp_cuentas (
        tenant_id TEXT PRIMARY KEY,
        conectada INTEGER NOT NULL DEFAULT 0,
        usuario_mp TEXT,
        conectada_at TEXT))",
    R"(CREATE TABLE mp_autorizaciones (
        state_hash TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        expires_at TEXT NOT NULL,
        usado INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE mp_terminales (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        modo TEXT NOT NULL,
        integrado_desde TEXT,
        created_at TEXT NOT NULL))",
    R"(CREATE TABLE mp_cobros (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        terminal_id TEXT NOT NULL,
        monto INTEGER NOT NULL,
        estado TEXT NOT NULL,
        devuelto INTEGER NOT NULL DEFAULT 0,
        mp_payment_id TEXT,
        usuario_id TEXT,
        venta_id TEXT,
        creado_ms INTEGER NOT NULL,
        created_at TEXT NOT NULL,
        terminado_at TEXT))",
    R"(CREATE INDEX mp_cobros_fecha ON mp_cobros(tenant_id, created_at))",
    R"(CREATE UNIQUE INDEX mp_cobros_venta ON mp_cobros(venta_id) WHERE venta_id IS NOT NULL)",
};

void removeDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

// ---- Query -----------------------------------------------------------------

void Query::bindOne(int index, const QString& value)
{
    if (value.isNull()) st_.bind(index);
    else st_.bind(index, value.toStdString());
}

void Query::bindOne(int index, const char* value)
{
    if (value) st_.bind(index, std::string(value));
    else st_.bind(index);
}

void Query::bindOne(int index, const std::optional<qint64>& value)
{
    if (value) st_.bind(index, static_cast<int64_t>(*value));
    else st_.bind(index);
}

void Query::bindOne(int index, const std::optional<QString>& value)
{
    if (value) st_.bind(index, value->toStdString());
    else st_.bind(index);
}

void Query::bindOne(int index, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: st_.bind(index, static_cast<int64_t>(value.toBool() ? 1 : 0)); break;
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == static_cast<double>(value.toInteger())) st_.bind(index, static_cast<int64_t>(value.toInteger()));
        else st_.bind(index, number);
        break;
    }
    case QJsonValue::String: st_.bind(index, value.toString().toStdString()); break;
    default: st_.bind(index);
    }
}

QString Query::text(int col) const
{
    return QString::fromUtf8(st_.getColumn(col).getText());
}

std::optional<QString> Query::optText(int col) const
{
    if (isNull(col)) return std::nullopt;
    return text(col);
}

qint64 Query::integer(int col) const
{
    return st_.getColumn(col).getInt64();
}

std::optional<qint64> Query::optInteger(int col) const
{
    if (isNull(col)) return std::nullopt;
    return integer(col);
}

double Query::real(int col) const
{
    return st_.getColumn(col).getDouble();
}

bool Query::isNull(int col) const
{
    return st_.getColumn(col).isNull();
}

QJsonValue Query::jsonText(int col) const
{
    return isNull(col) ? QJsonValue(QJsonValue::Null) : QJsonValue(text(col));
}

QJsonValue Query::jsonRef(int idCol, int nameCol, const QString& nameKey) const
{
    if (isNull(idCol) || isNull(nameCol)) return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("id"), text(idCol)}, {nameKey, text(nameCol)}};
}

QJsonValue Query::jsonInteger(int col) const
{
    return isNull(col) ? QJsonValue(QJsonValue::Null) : QJsonValue(integer(col));
}

// ---- Db --------------------------------------------------------------------

Db::Db(const QString& path, bool reset)
{
    if (reset) removeDatabaseFiles(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    db_ = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    int version = db_->execAndGet("PRAGMA user_version").getInt();
    if (version != 0 && version != kSchemaVersion) {
        // An older demo database: start over rather than migrate demo data.
        db_.reset();
        removeDatabaseFiles(path);
        db_ = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        version = 0;
    }
    db_->exec("PRAGMA journal_mode = WAL");
    db_->exec("PRAGMA synchronous = NORMAL");
    db_->exec("PRAGMA foreign_keys = ON");
    if (version == 0) {
        createSchema();
        isNew_ = true;
    }
    Query clock(*db_, "SELECT valor FROM meta WHERE clave = 'reloj'");
    if (clock.next()) clock_ = clock.text(0).toLongLong();
}

Db::~Db() = default;

void Db::createSchema()
{
    SQLite::Transaction tx(*db_);
    for (const char* statement : kSchema) db_->exec(statement);
    for (const char* statement : esquemaGimnasio()) db_->exec(statement);
    db_->exec("INSERT INTO meta (clave, valor) VALUES ('reloj', '0')");
    db_->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    tx.commit();
}

qint64 Db::stamp()
{
    clock_ = std::max(QDateTime::currentMSecsSinceEpoch(), clock_ + 1);
    saveClock();
    return clock_;
}

qint64 Db::issueServerTime()
{
    clock_ = std::max(QDateTime::currentMSecsSinceEpoch(), clock_);
    saveClock();
    return clock_;
}

void Db::saveClock()
{
    Query(*db_, "UPDATE meta SET valor = ? WHERE clave = 'reloj'", QString::number(clock_)).exec();
}

qint64 Db::nextNumber(const QString& tenantId, const char* table)
{
    const std::string name(table);
    if (name != "ventas" && name != "notas_credito") throw std::invalid_argument("numbered table expected");
    const std::string sql = "SELECT COALESCE(MAX(numero), 0) + 1 FROM " + name + " WHERE tenant_id = ?";
    Query q(*db_, sql.c_str(), tenantId);
    q.next();
    return q.integer(0);
}

}  // namespace devserver
