#pragma once
// The local SQLite database (korvale.sqlite in the documents folder).
//
// One connection, owned by a worker thread of its own. Every statement or
// batch is sent to that thread and awaited on the UI thread; no query ever
// runs on the UI thread. A batch is one transaction: all of it is written, or
// none of it (an exception thrown inside rolls it back and reaches the caller).
// Failures are DatabaseError (SQLite errors, constraint refusals, an insert
// missing a required column); exceptions thrown by your own code inside the
// batch (ParseError, ...) pass through unchanged.
//
// Usage (from a coroutine on the UI thread):
//
//   AppDatabase& db = scope.get<AppDatabase>();
//
//   // An offline sale: its rows and its queued operation, all or nothing.
//   co_await db.batch([&](DbTx& tx) {
//       tx.insertar(venta);                       // LocalVenta (full row)
//       for (const LocalVentaItem& item : items) tx.insertar(item);
//       encolarOperacion(tx, venta.id, ahora, body, QStringLiteral("crear_venta"));
//   });
//
//   // Typed reads (filters are SQL with ? placeholders; values are bound).
//   std::vector<LocalArticulo> arts = co_await db.batch([&](DbTx& tx) {
//       return tx.seleccionar<LocalArticulo>(
//           QStringLiteral("descripcion LIKE ? OR codigo_barras LIKE ?"),
//           {QStringLiteral("%agua%"), QStringLiteral("%agua%")}, QStringLiteral("descripcion"));
//   });
//   std::optional<LocalCaja> abierta = co_await db.batch([&](DbTx& tx) {
//       return tx.seleccionarUno<LocalCaja>(QStringLiteral("estado = 'abierta' AND device_id = ?"),
//                                           {deviceId});   // throws if several match
//   });
//
//   // Partial update: only the present columns are written.
//   co_await db.batch([&](DbTx& tx) {
//       tx.actualizar(LocalCajasCompanion().set(&LocalCaja::estado, QStringLiteral("cerrada")),
//                     QStringLiteral("id = ?"), {cajaId});
//   });
//
// Rules: capture by reference ([&]) as above; a closure that captures by copy
// is a named local before the co_await (the coroutine rule,
// docs/architecture.md). The lambda runs on the database thread. It may read and write the
// variables it captures by reference (the awaiting coroutine is suspended
// meanwhile) but must not touch widgets or other UI-thread objects. Only pass
// SQL text written in code; every value goes through the bound parameters.
//
// Live queries: tablasCambiadas(names) is emitted on the UI thread after every
// committed batch that wrote a table, before the batch's caller resumes;
// re-run your query when it names yours (OperacionesPendientesCountProvider
// does this for the pending badge).

#include "core/offline/database_error.h"
#include "core/offline/local_rows.h"
#include "core/state/trabajo_en_curso.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QCoroFuture>
#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class AppScope;
class QThread;
namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

using Parametros = std::vector<Valor>;

// The statements available inside a batch. Lives on the database thread.
class DbTx {
public:
    // ---- typed statements ----
    // Insert: absent columns take their defaults; a required column (not null,
    // no default) that is absent or null throws DatabaseError naming it.
    template <class Row> void insertar(const Companion<Row>& c)
    {
        insertarValores(Row::kTabla, nombresDe<Row>().data(), obligatoriasDe<Row>().data(), c.valores().data(),
                        Companion<Row>::N, Conflicto::Ninguno);
    }
    // Full row. For the tables with an AUTOINCREMENT id, an id of 0 lets SQLite assign it.
    template <class Row> void insertar(const Row& row) { insertar(completo(row)); }
    // Insert, or replace the whole row with the same primary key.
    template <class Row> void insertarOReemplazar(const Row& row)
    {
        const auto c = completo(row);
        insertarValores(Row::kTabla, nombresDe<Row>().data(), obligatoriasDe<Row>().data(), c.valores().data(),
                        Companion<Row>::N, Conflicto::Reemplazar);
    }
    // Insert, or update the present columns of the row with the same primary key.
    template <class Row> void insertarOActualizar(const Companion<Row>& c)
    {
        insertarValores(Row::kTabla, nombresDe<Row>().data(), obligatoriasDe<Row>().data(), c.valores().data(),
                        Companion<Row>::N, Conflicto::Actualizar);
    }
    // UPDATE ... SET <present columns> WHERE <filtro>. Returns the rows changed.
    template <class Row> int actualizar(const Companion<Row>& c, const QString& filtro, const Parametros& params = {})
    {
        return actualizarValores(Row::kTabla, nombresDe<Row>().data(), c.valores().data(), Companion<Row>::N, filtro,
                                 params);
    }
    // DELETE FROM ... WHERE <filtro>. Returns the rows deleted.
    template <class Row> int borrar(const QString& filtro, const Parametros& params = {})
    {
        return ejecutar(QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(QLatin1String(Row::kTabla), filtro), params,
                        {QLatin1String(Row::kTabla)});
    }
    // SELECT all columns WHERE <filtro> (empty: every row) ORDER BY <orden>.
    template <class Row>
    std::vector<Row> seleccionar(const QString& filtro = {}, const Parametros& params = {}, const QString& orden = {})
    {
        std::vector<Row> out;
        consultarFilas(sqlSelect(Row::kTabla, nombresDe<Row>().data(), Companion<Row>::N, filtro, orden), params,
                       [&](const std::vector<Valor>& fila) { out.push_back(filaDe<Row>(fila)); });
        return out;
    }
    // At most one row; several matching rows throw DatabaseError.
    template <class Row> std::optional<Row> seleccionarUno(const QString& filtro, const Parametros& params = {})
    {
        auto filas = seleccionar<Row>(filtro, params);
        if (filas.size() > 1)
            throw DatabaseError(QStringLiteral("Se esperaba a lo sumo una fila de %1 y hay %2")
                                    .arg(QLatin1String(Row::kTabla))
                                    .arg(filas.size()));
        if (filas.empty()) return std::nullopt;
        return std::move(filas.front());
    }

    // ---- raw access (bound parameters only) ----
    // A statement that returns no rows; tablas are reported as changed.
    int ejecutar(const QString& sql, const Parametros& params = {}, const QStringList& tablas = {});
    // A query; each row as its column values.
    std::vector<std::vector<Valor>> consultar(const QString& sql, const Parametros& params = {});
    void consultarFilas(const QString& sql, const Parametros& params,
                        const std::function<void(const std::vector<Valor>&)>& fila);
    // A single integer (COUNT(*), ...); 0 when no row.
    qint64 entero(const QString& sql, const Parametros& params = {});
    qint64 ultimoIdInsertado() const;
    // Reports a table as changed when the batch commits.
    void cambio(const QString& tabla);
    // The connection and cached prepared statements, for bulk work.
    SQLite::Database& conexion();
    SQLite::Statement& sentencia(const QString& sql);

    // Internal: built by the database thread.
    struct Impl;
    explicit DbTx(Impl& impl) : impl_(impl) {}

private:
    enum class Conflicto { Ninguno, Reemplazar, Actualizar };
    template <class Row> static Companion<Row> completo(const Row& row)
    {
        auto c = Companion<Row>::desde(row);
        if constexpr (requires { row.id == qint64(0); })
            if (row.id == 0) c.unset(&Row::id);
        return c;
    }
    void insertarValores(const char* tabla, const char* const* nombres, const bool* obligatorias,
                         const std::optional<Valor>* vals, std::size_t n, Conflicto conflicto);
    int actualizarValores(const char* tabla, const char* const* nombres, const std::optional<Valor>* vals,
                          std::size_t n, const QString& filtro, const Parametros& params);
    static QString sqlSelect(const char* tabla, const char* const* nombres, std::size_t n, const QString& filtro,
                             const QString& orden);

    Impl& impl_;
};

class AppDatabase : public QObject, public TrabajoEnCurso {
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr const char* kNombreArchivo = "korvale.sqlite";

    // The database at ruta; the file is opened (and created or upgraded) at the first statement.
    explicit AppDatabase(QString ruta, QObject* parent = nullptr);
    ~AppDatabase() override;
    // korvale.sqlite in the platform's documents folder.
    static std::unique_ptr<AppDatabase> create(AppScope& scope);

    const QString& ruta() const { return ruta_; }

    // Moves to the database file at ruta (another business's local data):
    // every statement sent from now on runs on that file, opened (and created
    // or upgraded) at its first statement; those sent before still run on the
    // earlier one. Local tables are reported as changed, so live queries
    // read again. The same ruta does nothing.
    void usarArchivo(const QString& ruta);
    // Grows at every change of file: work that began on one file (a sync
    // run) checks it before writing or sending what it read there.
    quint64 generacion() const { return generacion_; }

    // Runs fn(DbTx&) on the database thread in one transaction and returns its result.
    template <class F> auto batch(F fn) -> QCoro::Task<std::invoke_result_t<F&, DbTx&>>
    {
        using T = std::invoke_result_t<F&, DbTx&>;
        // The future only tells the end (or the exception); a result is handed
        // over beside it and moved out, so a large one is not copied on the UI thread.
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> future = promise->future();
        promise->start();
        auto fin = [promise](std::exception_ptr e) {
            if (e) promise->setException(e);
            promise->finish();
        };
        if constexpr (std::is_void_v<T>) {
            enviar([fn = std::move(fn)](DbTx& tx) mutable { fn(tx); }, fin);
            Espera<void> espera{this, std::move(future)};  // a named local: the coroutine rule
            co_await espera;
            entregarAvisos();
        } else {
            auto resultado = std::make_shared<std::optional<T>>();
            enviar([fn = std::move(fn), resultado](DbTx& tx) mutable { resultado->emplace(fn(tx)); }, fin);
            Espera<void> espera{this, std::move(future)};
            co_await espera;
            entregarAvisos();
            co_return std::move(**resultado);
        }
    }

    // Awaits a future (a batch's result, or other work of a caller that lives
    // no longer than this database). The caller is resumed only while this
    // database exists: when it is destroyed with work still in flight, that
    // work finishes but its callers, whose objects went with it, are never
    // resumed (their suspended frames are left as they are) instead of
    // running on destroyed objects. The application scope avoids that by
    // waiting for every such caller before it ends (hayEnCurso()).
    template <class T> struct Espera {
        AppDatabase* db;
        QFuture<T> future;
        bool await_ready() const { return future.isFinished(); }
        void await_suspend(std::coroutine_handle<> caller)
        {
            auto* watcher = new QFutureWatcher<T>();
            ++db->esperando_;
            AppDatabase* base = db;
            QObject::connect(watcher, &QFutureWatcherBase::finished, db, [watcher, caller, base] {
                --base->esperando_;
                watcher->deleteLater();
                caller.resume();
            });
            QObject::connect(db, &QObject::destroyed, watcher, &QObject::deleteLater);
            watcher->setFuture(future);
        }
        T await_resume()
        {
            // Already finished: this only rethrows the batch's exception.
            if constexpr (std::is_void_v<T>) future.waitForFinished();
            else return future.result();
        }
    };

    // An aggregate: build it as a named local before co_await (the coroutine rule).
    template <class T> Espera<T> esperar(QFuture<T> future) { return Espera<T>{this, std::move(future)}; }

    // Schema version stored in the file (PRAGMA user_version).
    QCoro::Task<int> versionDelEsquema();

    // Callers still waiting for a batch (or for work awaited with esperar()).
    bool hayEnCurso() const override { return esperando_ > 0; }
    // A batch is not cancelled: the ones sent finish and their callers resume.
    void cancelarEnCurso() override {}

Q_SIGNALS:
    // After a committed batch, the tables it wrote (on the UI thread).
    void tablasCambiadas(const QStringList& tablas);

private:
    void enviar(std::function<void(DbTx&)> trabajo, std::function<void(std::exception_ptr)> fin);
    // Delivers the tablasCambiadas still queued (a batch that finished before
    // its caller suspended would otherwise report its tables after the caller
    // went on), so they always arrive before the batch's caller resumes.
    void entregarAvisos();

    struct Worker;
    QString ruta_;
    quint64 generacion_ = 0;
    int esperando_ = 0;
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
};

// The names of the local tables, in creation order.
QStringList tablasLocales();
