/*
 * Runs the local SQLite file on a worker thread of its own: AppDatabase posts each batch to a
 * Worker that holds the single DbTx::Impl, which opens the file at the first batch, brings its
 * schema up by user_version and prepares the FTS5 article index. Each batch runs inside one SQLite
 * transaction. Its DbTx calls go through the Impl's cached prepared statements and record the
 * tables they write. After the commit, those names are posted back as tablasCambiadas. usarArchivo
 * and the destructor queue their teardown behind work already posted, so the worker always runs
 * calls in the order they were sent.
 */
#include "core/offline/app_database.h"

#include "core/offline/indice_articulos.h"
#include "core/state/app_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStringEncoder>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <unordered_map>

namespace {

// Tables since the first schema version.
const char* const kLocalArticulos = R"(CREATE TABLE IF NOT EXISTS "local_articulos" (
  "id" TEXT NOT NULL,
  "codigo_barras" TEXT NULL,
  "codigo_interno" TEXT NULL,
  "descripcion" TEXT NOT NULL,
  "marca" TEXT NULL,
  "rubro" TEXT NULL,
  "imagen_url" TEXT NULL,
  "precio_costo" INTEGER NOT NULL,
  "precio_venta" INTEGER NOT NULL,
  "precio_promocional" INTEGER NULL,
  "promocion_desde" INTEGER NULL,
  "promocion_hasta" INTEGER NULL,
  "activo" INTEGER NOT NULL DEFAULT 1 CHECK ("activo" IN (0, 1)),
  "stock_actual" INTEGER NULL,
  "version" INTEGER NOT NULL DEFAULT 1,
  "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)),
  PRIMARY KEY ("id")))";

const char* const kSyncQueueItems = R"(CREATE TABLE IF NOT EXISTS "sync_queue_items" (
  "id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  "tabla" TEXT NOT NULL,
  "entidad_id" TEXT NOT NULL,
  "payload" TEXT NOT NULL,
  "creado_en" INTEGER NOT NULL DEFAULT (strftime('%s', CURRENT_TIMESTAMP)),
  "intentos" INTEGER NOT NULL DEFAULT 0))";

const char* const kSyncMeta = R"(CREATE TABLE IF NOT EXISTS "sync_meta" (
  "clave" TEXT NOT NULL,
  "valor" TEXT NOT NULL,
  PRIMARY KEY ("clave")))";

// Tables added by schema version 2.
const char* const kLocalClientes = R"(CREATE TABLE IF NOT EXISTS "local_clientes" (
  "id" TEXT NOT NULL,
  "nombre" TEXT NOT NULL,
  "dni_cuit" TEXT NULL,
  "condicion_iva" TEXT NOT NULL DEFAULT 'consumidor_final',
  "direccion" TEXT NULL,
  "telefono" TEXT NULL,
  "email" TEXT NULL,
  "zona" TEXT NULL,
  "porcentaje_descuento" INTEGER NOT NULL DEFAULT 0,
  "activo" INTEGER NOT NULL DEFAULT 1 CHECK ("activo" IN (0, 1)),
  "limite_cuenta_corriente" INTEGER NULL,
  "version" INTEGER NOT NULL DEFAULT 1,
  "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)),
  PRIMARY KEY ("id")))";

const char* const kLocalCajas = R"(CREATE TABLE IF NOT EXISTS "local_cajas" (
  "id" TEXT NOT NULL,
  "monto_inicial" INTEGER NOT NULL,
  "monto_final_declarado" INTEGER NULL,
  "monto_final_calculado" INTEGER NULL,
  "diferencia" INTEGER NULL,
  "estado" TEXT NOT NULL,
  "device_id" TEXT NOT NULL,
  "nombre_dispositivo" TEXT NULL,
  "ocurrida_en" INTEGER NOT NULL,
  "cerrada_en" INTEGER NULL,
  "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)),
  PRIMARY KEY ("id")))";

const char* const kLocalCajaMovimientos = R"(CREATE TABLE IF NOT EXISTS "local_caja_movimientos" (
  "id" TEXT NOT NULL,
  "caja_id" TEXT NOT NULL,
  "tipo" TEXT NOT NULL,
  "monto" INTEGER NOT NULL,
  "nota" TEXT NOT NULL,
  "ocurrida_en" INTEGER NOT NULL,
  "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)),
  PRIMARY KEY ("id")))";

const char* const kLocalVentas = R"(CREATE TABLE IF NOT EXISTS "local_ventas" (
  "id" TEXT NOT NULL,
  "numero" INTEGER NULL,
  "cliente_id" TEXT NULL,
  "forma_pago" TEXT NOT NULL,
  "tipo_comprobante" TEXT NOT NULL,
  "subtotal" INTEGER NOT NULL,
  "descuento" INTEGER NOT NULL,
  "total" INTEGER NOT NULL,
  "device_id" TEXT NULL,
  "ocurrida_en" INTEGER NOT NULL,
  "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)),
  PRIMARY KEY ("id")))";

const char* const kLocalVentaItems = R"(CREATE TABLE IF NOT EXISTS "local_venta_items" (
  "id" TEXT NOT NULL,
  "venta_id" TEXT NOT NULL,
  "articulo_id" TEXT NOT NULL,
  "cantidad" INTEGER NOT NULL,
  "precio_unitario" INTEGER NOT NULL,
  "subtotal" INTEGER NOT NULL,
  PRIMARY KEY ("id")))";

const char* const kOperacionesPendientes = R"(CREATE TABLE IF NOT EXISTS "operaciones_pendientes" (
  "id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  "tipo_operacion" TEXT NOT NULL,
  "entidad_local_id" TEXT NOT NULL,
  "payload" TEXT NOT NULL,
  "ocurrida_en" INTEGER NOT NULL,
  "creada_en" INTEGER NOT NULL DEFAULT (strftime('%s', CURRENT_TIMESTAMP)),
  "intentos" INTEGER NOT NULL DEFAULT 0,
  "ultimo_error" TEXT NULL,
  "estado" TEXT NOT NULL DEFAULT 'pendiente'))";

// desdeVersion is the schema version that introduced the table; migrar creates it only for files
// older than that.
struct Tabla {
    const char* nombre;
    const char* sql;
    int desdeVersion;
};
// Creation order.
const Tabla kTablas[] = {
    {"local_articulos", kLocalArticulos, 1},
    {"local_clientes", kLocalClientes, 2},
    {"local_cajas", kLocalCajas, 2},
    {"local_caja_movimientos", kLocalCajaMovimientos, 2},
    {"local_ventas", kLocalVentas, 2},
    {"local_venta_items", kLocalVentaItems, 2},
    {"sync_queue_items", kSyncQueueItems, 1},
    {"operaciones_pendientes", kOperacionesPendientes, 2},
    {"sync_meta", kSyncMeta, 1},
};

// Example: a file at user_version 1 gets only the six tables with desdeVersion 2, while a new file
// (0) gets all nine. The creates and the version bump commit together: if one fails, user_version
// stays as it was, and the next open tries again. Every statement is CREATE TABLE IF NOT EXISTS,
// so a table that is already present is left alone.
void migrar(SQLite::Database& db)
{
    const int version = db.execAndGet("PRAGMA user_version").getInt();
    // A file at this version, or at a later one, is opened as it is, without any statement.
    if (version >= AppDatabase::kSchemaVersion) return;
    SQLite::Transaction tx(db);
    for (const Tabla& t : kTablas)
        if (version == 0 || t.desdeVersion > version) db.exec(t.sql);
    db.exec("PRAGMA user_version = " + std::to_string(AppDatabase::kSchemaVersion));
    tx.commit();
}

Q_LOGGING_CATEGORY(lcBaseLocal, "korvale.base_local")

// The article search index: an FTS5 table with the trigram tokenizer over the
// three searched columns of local_articulos, keyed by the article's rowid. It
// is not one of the schema's tables (user_version does not change): the table
// and its triggers are made when any of them is missing (a database made by
// another client is indexed on its first open), then the triggers keep it in
// step inside the same transactions as the rows (INSERT OR REPLACE: an entry
// left behind never fails a write). Its rows only propose candidates; the
// listing checks the real row. Without FTS5 in the SQLite library the index
// is left out and the listing scans.
const char* const kDisparadoresBusqueda[]
    = {"local_articulos_busqueda_alta", "local_articulos_busqueda_baja", "local_articulos_busqueda_cambio"};
// The order matters: leftover triggers and the old table go first, so a half-built index never
// survives. Then the table is made, filled from the rows already present, and only then are the
// triggers added.
const char* const kCrearBusqueda[] = {
    R"(DROP TRIGGER IF EXISTS "local_articulos_busqueda_alta")",
    R"(DROP TRIGGER IF EXISTS "local_articulos_busqueda_baja")",
    R"(DROP TRIGGER IF EXISTS "local_articulos_busqueda_cambio")",
    R"(DROP TABLE IF EXISTS "local_articulos_busqueda")",
    R"(CREATE VIRTUAL TABLE "local_articulos_busqueda" USING fts5(
  "descripcion", "codigo_barras", "codigo_interno", tokenize = 'trigram'))",
    R"(INSERT INTO "local_articulos_busqueda" (rowid, "descripcion", "codigo_barras", "codigo_interno")
  SELECT rowid, "descripcion", "codigo_barras", "codigo_interno" FROM "local_articulos")",
    R"(CREATE TRIGGER "local_articulos_busqueda_alta" AFTER INSERT ON "local_articulos" BEGIN
  INSERT OR REPLACE INTO "local_articulos_busqueda" (rowid, "descripcion", "codigo_barras", "codigo_interno")
  VALUES (new.rowid, new."descripcion", new."codigo_barras", new."codigo_interno"); END)",
    R"(CREATE TRIGGER "local_articulos_busqueda_baja" AFTER DELETE ON "local_articulos" BEGIN
  DELETE FROM "local_articulos_busqueda" WHERE rowid = old.rowid; END)",
    R"(CREATE TRIGGER "local_articulos_busqueda_cambio" AFTER UPDATE ON "local_articulos" BEGIN
  DELETE FROM "local_articulos_busqueda" WHERE rowid = old.rowid;
  INSERT OR REPLACE INTO "local_articulos_busqueda" (rowid, "descripcion", "codigo_barras", "codigo_interno")
  VALUES (new.rowid, new."descripcion", new."codigo_barras", new."codigo_interno"); END)",
};

// Counts how many of the four objects exist (kIndiceArticulos and the three trigger names). With
// all four present and the rowids matching, nothing is done. Otherwise the whole index is rebuilt
// in one transaction.
void prepararBusquedaDeArticulos(SQLite::Database& db)
{
    int presentes = 0;
    {
        SQLite::Statement st(db, "SELECT COUNT(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?)");
        // Placeholder 1 is the index name, and placeholders 2 to 4 are the trigger names.
        st.bind(1, kIndiceArticulos);
        for (int i = 0; i < 3; ++i) st.bind(i + 2, kDisparadoresBusqueda[i]);
        st.executeStep();
        presentes = st.getColumn(0).getInt();
    }
    // The rowids the index holds must be those of the rows (a VACUUM by
    // another program may renumber them): compared by count and sum.
    if (presentes == 4
        && db.execAndGet(R"(SELECT (SELECT COUNT(*) || ' ' || TOTAL(rowid) FROM "local_articulos")
  = (SELECT COUNT(*) || ' ' || TOTAL(id) FROM "local_articulos_busqueda_docsize"))")
                .getInt()
            == 1)
        return;
    // A failure, such as a SQLite build without FTS5, rolls back the rebuild and is only logged.
    // The open goes on, and the listing falls back to scanning.
    try {
        SQLite::Transaction tx(db);
        for (const char* sql : kCrearBusqueda) db.exec(sql);
        tx.commit();
    } catch (const SQLite::Exception& e) {
        qCWarning(lcBaseLocal, "Sin índice de búsqueda de artículos: %s", e.what());
    }
}

// qint64 is bound as a 64-bit integer and QString as its UTF-8 bytes. Any other alternative (the
// empty one) binds NULL.
void bindValor(SQLite::Statement& st, int indice, const Valor& v)
{
    if (auto i = std::get_if<qint64>(&v)) st.bind(indice, static_cast<int64_t>(*i));
    else if (auto s = std::get_if<QString>(&v)) st.bind(indice, s->toStdString());
    else st.bind(indice);
}

Valor leerValor(SQLite::Statement& st, int indice)
{
    const SQLite::Column c = st.getColumn(indice);
    if (c.isNull()) return Valor{};
    if (c.isInteger()) return qint64(c.getInt64());
    if (c.isText()) return QString::fromUtf8(static_cast<const char*>(c.getBlob()), c.getBytes());
    if (c.isFloat()) return qint64(c.getDouble());
    return QString::fromUtf8(static_cast<const char*>(c.getBlob()), c.getBytes());
}

// Carries the SQLite message text into the error the caller sees.
DatabaseError errorDe(const std::exception& e)
{
    return DatabaseError(QString::fromUtf8(e.what()));
}

}  // namespace

// Follows kTablas, so the names come out in creation order.
QStringList tablasLocales()
{
    QStringList out;
    for (const Tabla& t : kTablas) out << QString::fromLatin1(t.nombre);
    return out;
}

// All of this is touched only on the database thread. sentencias owns every prepared statement,
// keyed by its SQL text. inserts only points into sentencias, so it must be cleared no later than
// sentencias (the destructor and usarArchivo clear it first). cambiadas collects the tables
// written by the batch that is running.
struct DbTx::Impl {
    QString ruta;
    std::unique_ptr<SQLite::Database> db;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> sentencias;
    // One cached INSERT per shape: the table, compared by pointer and not by text, the conflict
    // mode, and a bitmask with bit i set when column i is present.
    struct ClaveInsert {
        const char* tabla;
        int conflicto;
        quint64 presentes;
        bool operator==(const ClaveInsert&) const = default;
    };
    // Mixes the three key fields so that the same table with different column sets or modes lands
    // in different buckets.
    struct HashClave {
        std::size_t operator()(const ClaveInsert& k) const
        {
            return std::hash<const void*>()(k.tabla) ^ (std::hash<quint64>()(k.presentes) * 31u)
                ^ unsigned(k.conflicto);
        }
    };
    std::unordered_map<ClaveInsert, SQLite::Statement*, HashClave> inserts;
    QSet<QString> cambiadas;
    // Bulk inserts: the table last reported as changed in this batch, and one
    // reusable UTF-8 buffer per parameter (bound without a copy).
    const char* ultimaTablaInsertada = nullptr;
    // Indexed by parameter number; slot 0 is never used because SQLite parameters start at 1.
    std::vector<std::string> textos;
    // Stateless, so each conversion starts fresh and no partial character carries over between
    // values.
    QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};

    // Opens the file lazily, on the first batch. db is assigned only after every step has
    // succeeded. If any step throws, the new connection is destroyed, db stays null, and the next
    // batch starts the whole open again.
    void abrir()
    {
        if (db) return;
        // A fresh account may have no documents folder yet.
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        auto nueva = std::make_unique<SQLite::Database>(ruta.toStdString(),
                                                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                                            | SQLite::OPEN_NOMUTEX);  // used by this thread only
        nueva->exec("PRAGMA journal_mode = WAL");
        // FULL: a committed offline sale must survive a power cut, not only a crash.
        nueva->exec("PRAGMA synchronous = FULL");
        // Another connection holding a lock makes statements wait up to 5000 ms before they fail
        // as busy.
        nueva->setBusyTimeout(5000);
        migrar(*nueva);
        // Rows replaced by INSERT OR REPLACE run the delete triggers too, so
        // they leave the article search index.
        nueva->exec("PRAGMA recursive_triggers = ON");
        // Runs after migrar, because the index reads local_articulos, which migrar guarantees
        // exists.
        prepararBusquedaDeArticulos(*nueva);
        db = std::move(nueva);
    }

    // Each distinct SQL text is prepared once. Every reuse resets the step state and clears the
    // bindings, so a parameter left unbound runs as NULL instead of keeping the previous call's
    // value.
    SQLite::Statement& sentencia(const std::string& sql)
    {
        auto it = sentencias.find(sql);
        if (it == sentencias.end()) it = sentencias.emplace(sql, std::make_unique<SQLite::Statement>(*db, sql)).first;
        SQLite::Statement& st = *it->second;
        st.reset();
        st.clearBindings();
        return st;
    }
};

// The object living on the database thread.
struct AppDatabase::Worker : QObject {
    DbTx::Impl impl;
};

// No file is opened here. The thread has no parent because the destructor deletes it itself, and
// the worker is moved onto it so that queued lambdas run there.
AppDatabase::AppDatabase(QString ruta, QObject* parent) : QObject(parent), ruta_(std::move(ruta))
{
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("korvale-db"));
    worker_ = new Worker();
    worker_->impl.ruta = ruta_;
    worker_->moveToThread(thread_);
    thread_->start();
}

// The teardown lambda is queued behind every batch already sent. Statements are released before
// the connection they were prepared on. wait() blocks until the thread's loop ends, so this object
// outlives every lambda that captured it.
AppDatabase::~AppDatabase()
{
    // Everything already sent runs first; then the connection closes on its thread.
    Worker* worker = worker_;
    QThread* thread = thread_;
    QMetaObject::invokeMethod(
        worker,
        [worker, thread] {
            worker->impl.inserts.clear();
            worker->impl.sentencias.clear();
            worker->impl.db.reset();
            thread->quit();
        },
        Qt::QueuedConnection);
    thread->wait();
    delete worker;
    delete thread;
}

// generacion_ changes at once on the caller's thread, while the worker switches files only when it
// reaches the queued lambda. The signal is emitted right away. Queries that listeners send in
// response are queued after the switch, so they read the new file.
void AppDatabase::usarArchivo(const QString& ruta)
{
    if (ruta == ruta_) return;
    ruta_ = ruta;
    ++generacion_;
    // Queued behind every statement already sent, ahead of every later one.
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker, ruta] {
            worker->impl.inserts.clear();
            worker->impl.sentencias.clear();
            worker->impl.db.reset();
            worker->impl.ruta = ruta;
        },
        Qt::QueuedConnection);
    Q_EMIT tablasCambiadas(tablasLocales());
}

std::unique_ptr<AppDatabase> AppDatabase::create(AppScope& scope)
{
    // Without a files service on the platform, the user's home folder is used.
    const QString dir = scope.platform().files ? scope.platform().files->documentsDir() : QDir::homePath();
    return std::make_unique<AppDatabase>(QDir(dir).filePath(QString::fromLatin1(kNombreArchivo)));
}

// Each batch starts with an empty change set. The open sits inside the try, so open and migration
// failures also reach fin. If trabajo throws, the Transaction destructor rolls back, and the
// cleared change set keeps a rolled-back batch from reporting tables. SQLite errors become
// DatabaseError; any other exception passes through unchanged.
void AppDatabase::enviar(std::function<void(DbTx&)> trabajo, std::function<void(std::exception_ptr)> fin)
{
    Worker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [this, worker, trabajo = std::move(trabajo), fin = std::move(fin)]() mutable {
            DbTx::Impl& impl = worker->impl;
            std::exception_ptr error;
            impl.cambiadas.clear();
            impl.ultimaTablaInsertada = nullptr;
            try {
                try {
                    impl.abrir();
                    SQLite::Transaction tx(*impl.db);
                    DbTx dbtx(impl);
                    trabajo(dbtx);
                    tx.commit();
                } catch (const SQLite::Exception& e) {
                    throw errorDe(e);
                }
            } catch (...) {
                error = std::current_exception();
                impl.cambiadas.clear();
                impl.ultimaTablaInsertada = nullptr;
            }
            // Names are sorted so listeners get a stable order. The signal is posted before fin
            // runs, so it is queued ahead of the batch's completion.
            if (!impl.cambiadas.isEmpty()) {
                QStringList tablas(impl.cambiadas.begin(), impl.cambiadas.end());
                tablas.sort();
                impl.cambiadas.clear();
                // Posted to this object on the UI thread; dropped if it is gone.
                QMetaObject::invokeMethod(
                    this, [this, tablas] { Q_EMIT tablasCambiadas(tablas); }, Qt::QueuedConnection);
            }
            fin(error);
        },
        Qt::QueuedConnection);
}

void AppDatabase::entregarAvisos()
{
    // Delivers, on the calling thread and at once, the queued calls aimed at this object, such as
    // the posted tablasCambiadas emissions.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QCoro::Task<int> AppDatabase::versionDelEsquema()
{
    // Going through batch opens and migrates the file first, so the value read is the one after
    // any upgrade.
    co_return int(co_await batch([](DbTx& tx) { return tx.entero(QStringLiteral("PRAGMA user_version")); }));
}

// ---- DbTx ----

SQLite::Database& DbTx::conexion()
{
    return *impl_.db;
}

SQLite::Statement& DbTx::sentencia(const QString& sql)
{
    return impl_.sentencia(sql.toStdString());
}

void DbTx::cambio(const QString& tabla)
{
    impl_.cambiadas.insert(tabla);
}

qint64 DbTx::ultimoIdInsertado() const
{
    // The rowid of the most recent successful INSERT on this connection, which may come from an
    // earlier statement in the batch.
    return impl_.db->getLastInsertRowid();
}

// Steps to the end and discards any rows. The listed tables are reported even when no row changed.
// getChanges counts only the most recent INSERT, UPDATE or DELETE.
int DbTx::ejecutar(const QString& sql, const Parametros& params, const QStringList& tablas)
{
    SQLite::Statement& st = sentencia(sql);
    for (std::size_t i = 0; i < params.size(); ++i) bindValor(st, int(i) + 1, params[i]);
    while (st.executeStep()) {}
    for (const QString& t : tablas) cambio(t);
    return impl_.db->getChanges();
}

// vals is reused from row to row. fila receives a reference that is valid only during the call, so
// a row that must be kept has to be copied, as consultar does.
void DbTx::consultarFilas(const QString& sql, const Parametros& params,
                          const std::function<void(const std::vector<Valor>&)>& fila)
{
    SQLite::Statement& st = sentencia(sql);
    for (std::size_t i = 0; i < params.size(); ++i) bindValor(st, int(i) + 1, params[i]);
    std::vector<Valor> vals;
    while (st.executeStep()) {
        const int n = st.getColumnCount();
        vals.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) vals[std::size_t(i)] = leerValor(st, i);
        fila(vals);
    }
}

std::vector<std::vector<Valor>> DbTx::consultar(const QString& sql, const Parametros& params)
{
    std::vector<std::vector<Valor>> out;
    consultarFilas(sql, params, [&](const std::vector<Valor>& f) { out.push_back(f); });
    return out;
}

// Only the first column of the first row is used. With no row, the result stays 0. Any further
// rows are still stepped through and ignored.
qint64 DbTx::entero(const QString& sql, const Parametros& params)
{
    qint64 out = 0;
    bool primera = true;
    consultarFilas(sql, params, [&](const std::vector<Valor>& f) {
        if (primera && !f.empty()) out = valores::Tipo<qint64>::de(f.front());
        primera = false;
    });
    return out;
}

// An absent column (nullopt) is left out of the SQL so its default applies, while a present null
// is bound as NULL. Example: columns (id, descripcion, marca) with the first two present give
// presentes = 3 and INSERT INTO "t" ("id","descripcion") VALUES (?,?). With Actualizar, ON
// CONFLICT("id") DO UPDATE SET "descripcion" = excluded."descripcion" is appended.
void DbTx::insertarValores(const char* tabla, const char* const* nombres, const bool* obligatorias,
                           const std::optional<Valor>* vals, std::size_t n, Conflicto conflicto)
{
    quint64 presentes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool falta = !vals[i] || std::holds_alternative<std::monostate>(*vals[i]);
        // The check runs before any SQL, so a missing required value never reaches the statement.
        if (obligatorias[i] && falta)
            throw DatabaseError(QStringLiteral("Falta el valor obligatorio de la columna %1 en %2")
                                    .arg(QLatin1String(nombres[i]), QLatin1String(tabla)));
        // Present nulls set their bit too, so a column sent as NULL and a column left out produce
        // different statements.
        if (vals[i]) presentes |= (quint64(1) << i);
    }
    const DbTx::Impl::ClaveInsert clave{tabla, int(conflicto), presentes};
    SQLite::Statement* st = nullptr;
    if (auto it = impl_.inserts.find(clave); it != impl_.inserts.end()) {
        st = it->second;
        st->reset();
        st->clearBindings();
    } else {
        QString cols, marcas, sets;
        for (std::size_t i = 0; i < n; ++i) {
            if (!vals[i]) continue;
            if (!cols.isEmpty()) {
                cols += QLatin1Char(',');
                marcas += QLatin1Char(',');
            }
            cols += QLatin1Char('"') + QLatin1String(nombres[i]) + QLatin1Char('"');
            marcas += QLatin1Char('?');
            // The key is left out of SET, and it is also the ON CONFLICT target below.
            if (i > 0) {  // the first column is the primary key
                if (!sets.isEmpty()) sets += QLatin1Char(',');
                sets += QStringLiteral("\"%1\" = excluded.\"%1\"").arg(QLatin1String(nombres[i]));
            }
        }
        QString sql = QStringLiteral("%1 INTO \"%2\" (%3) VALUES (%4)")
                          .arg(conflicto == Conflicto::Reemplazar ? QStringLiteral("INSERT OR REPLACE")
                                                                  : QStringLiteral("INSERT"),
                               QLatin1String(tabla), cols, marcas);
        if (cols.isEmpty()) sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(QLatin1String(tabla));
        // When only the key is present, there is nothing to update, and the existing row is kept
        // as it is.
        if (conflicto == Conflicto::Actualizar)
            sql += sets.isEmpty()
                ? QStringLiteral(" ON CONFLICT(\"%1\") DO NOTHING").arg(QLatin1String(nombres[0]))
                : QStringLiteral(" ON CONFLICT(\"%1\") DO UPDATE SET %2").arg(QLatin1String(nombres[0]), sets);
        // sentencias owns the statement, and inserts keeps a pointer to it for the next row of the
        // same shape.
        st = &sentencia(sql);
        impl_.inserts.emplace(clave, st);
    }
    // Text goes through buffers kept from row to row, bound without a copy: a
    // statement only reads them while it runs, and is rebound before it runs again.
    if (impl_.textos.size() < n + 1) impl_.textos.resize(n + 1);
    int indice = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (!vals[i]) continue;
        if (const auto* texto = std::get_if<QString>(&*vals[i])) {
            std::string& b = impl_.textos[std::size_t(indice)];
            // The buffer is grown to the encoder's upper bound and then trimmed to the bytes
            // actually written. For example, "año" ends as 4 bytes. Trimming keeps the memory, so
            // later rows reuse it.
            b.resize(std::size_t(impl_.utf8.requiredSpace(texto->size())));
            char* fin = impl_.utf8.appendToBuffer(b.data(), *texto);
            b.resize(std::size_t(fin - b.data()));
            st->bindNoCopy(indice++, b);
        } else {
            bindValor(*st, indice++, *vals[i]);
        }
    }
    while (st->executeStep()) {}
    // Comparing pointers avoids inserting into the QSet for every row of a bulk insert. Switching
    // back and forth between tables only reports a name again, and the set ignores duplicates.
    if (impl_.ultimaTablaInsertada != tabla) {
        cambio(QLatin1String(tabla));
        impl_.ultimaTablaInsertada = tabla;
    }
}

// SET values are bound before the filter's parameters, because their placeholders come first.
// Example: estado = "cerrada" with filter id = ? gives UPDATE "local_cajas" SET "estado" = ? WHERE
// id = ? bound to {"cerrada", cajaId}. With no present column, nothing runs or is reported, and
// the result is 0. An empty filter updates every row.
int DbTx::actualizarValores(const char* tabla, const char* const* nombres, const std::optional<Valor>* vals,
                            std::size_t n, const QString& filtro, const Parametros& params)
{
    QString sets;
    Parametros todos;
    for (std::size_t i = 0; i < n; ++i) {
        if (!vals[i]) continue;
        if (!sets.isEmpty()) sets += QLatin1Char(',');
        sets += QStringLiteral("\"%1\" = ?").arg(QLatin1String(nombres[i]));
        todos.push_back(*vals[i]);
    }
    if (sets.isEmpty()) return 0;
    todos.insert(todos.end(), params.begin(), params.end());
    QString sql = QStringLiteral("UPDATE \"%1\" SET %2").arg(QLatin1String(tabla), sets);
    if (!filtro.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro;
    return ejecutar(sql, todos, {QLatin1String(tabla)});
}

// Columns are listed in the order of nombres, so readers can map each value back to its field by
// position.
QString DbTx::sqlSelect(const char* tabla, const char* const* nombres, std::size_t n, const QString& filtro,
                        const QString& orden)
{
    QString cols;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) cols += QLatin1Char(',');
        cols += QLatin1Char('"') + QLatin1String(nombres[i]) + QLatin1Char('"');
    }
    QString sql = QStringLiteral("SELECT %1 FROM \"%2\"").arg(cols, QLatin1String(tabla));
    if (!filtro.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro;
    if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden;
    return sql;
}
