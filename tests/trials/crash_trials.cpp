// Crash and dropped-connection trials of the offline promise: whatever the
// screen said was saved reaches the server exactly once, and nothing else.
//
//   crash_trials [--trials N] [--seed S] [--kill-ms M]
//       each trial runs trial_worker record (sales, customers, cash actions;
//       offline, online and synchronising at random) against the demo
//       server, kills it with SIGKILL after a random 0..M ms (default 2500),
//       checks the database file (PRAGMA integrity_check), then runs
//       trial_worker finish on the same file to synchronise.
//   crash_trials --drop P [--trials N] [--seed S] [--ops K]
//       the demo server drops a random share P of the requests (before or
//       after serving them); each trial records K operations (default 12)
//       without being killed, then synchronises.
// After each trial the demo server's data file is compared with the trial's
// journal: each operation the screen reported saved is there exactly once,
// none reported failed or never asked for is there, each sale has the lines
// asked for, and no effect (stock, cash) was applied twice. An operation
// still in flight at the kill may be there once or not at all.
// Exit 0 when every trial passed; otherwise the failures and the seed to
// repeat them are printed and the exit is 1.

#include "core/network/api_client.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

struct Opciones {
    int pruebas = 20;
    quint64 semilla = 1;
    int matarMs = 2500;
    double descarte = 0;  // --drop P
    int operaciones = 12;
    bool conservar = false;
};

struct Totales {
    int pruebas = 0;
    int pedidas = 0;  // I lines
    int guardadas = 0;  // S
    int fallidas = 0;  // F
    int enVuelo = 0;  // I without S or F
    int enVueloEnServidor = 0;
    int perdidas = 0;
    int duplicadas = 0;
    int fantasmas = 0;
    int alteradas = 0;
    int integridad = 0;
    int trabajadorFallido = 0;
    QStringList problemas;
};

struct Operacion {
    QString tipo;
    QString detalle;
    QChar resultado;  // 'S', 'F' or none
};

QString uso()
{
    return QStringLiteral("uso: crash_trials [--trials N] [--seed S] [--kill-ms M] | --drop P [--ops K] [--keep]");
}

void esperar(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString iniciarSesion(const QUrl& base)
{
    ApiClient api(base, ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(8000)});
    QJsonObject body;
    body.insert(QStringLiteral("email"), QStringLiteral("duenio@korvale.demo"));
    body.insert(QStringLiteral("password"), QStringLiteral("demo1234"));
    body.insert(QStringLiteral("device_name"), QStringLiteral("pruebas"));
    for (int intento = 0; intento < 50; ++intento) {
        try {
            const QJsonValue reply = runTask(api.post(QStringLiteral("/login"), body));
            return reply.toObject().value(QStringLiteral("token")).toString();
        } catch (const std::exception&) {
            // A dropped request: again.
        }
    }
    return {};
}

// "id:price,..." of some active articles of the owner's gym.
QString articulos(const QString& datos)
{
    SQLite::Database db(datos.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db,
                        "SELECT a.id, a.precio_venta FROM articulos a JOIN tenant_users tu ON tu.tenant_id = "
                        "a.tenant_id JOIN users u ON u.id = tu.user_id WHERE u.email = 'duenio@korvale.demo' "
                        "AND a.activo = 1 ORDER BY a.id LIMIT 12");
    QStringList out;
    while (q.executeStep())
        out << QStringLiteral("%1:%2")
                   .arg(QString::fromStdString(q.getColumn(0).getString()))
                   .arg(q.getColumn(1).getInt64());
    return out.join(QLatin1Char(','));
}

QHash<QString, Operacion> leerDiario(const QString& ruta)
{
    QHash<QString, Operacion> ops;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return ops;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QStringList p = QString::fromUtf8(linea).split(QLatin1Char(' '));
        if (p.size() < 3) continue;
        const QString clave = p[1] + QLatin1Char(' ') + p[2];
        if (p[0] == QLatin1String("I")) ops.insert(clave, Operacion{p[1], p.value(3), QChar()});
        else if (ops.contains(clave)) ops[clave].resultado = p[0].at(0);
    }
    return ops;
}

// How many times the server holds each operation of the trial, and what is
// wrong with what it holds.
struct EnServidor {
    QHash<QString, int> veces;  // by journal key ("venta <id>", ...)
    QStringList ajenos;  // records of the trial no operation asked for
    QStringList alterados;  // records that differ from what was asked
    QStringList dobles;  // effects applied twice
};

EnServidor leerServidor(const QString& datos, const QString& device, int prueba, const QHash<QString, Operacion>& ops)
{
    EnServidor s;
    SQLite::Database db(datos.toStdString(), SQLite::OPEN_READONLY);
    db.exec("PRAGMA busy_timeout = 5000");

    SQLite::Statement ventas(db, "SELECT id FROM ventas WHERE device_id = ?");
    ventas.bind(1, device.toStdString());
    while (ventas.executeStep()) {
        const QString id = QString::fromStdString(ventas.getColumn(0).getString());
        const QString clave = QStringLiteral("venta ") + id;
        s.veces[clave] += 1;
        if (!ops.contains(clave)) {
            s.ajenos << clave;
            continue;
        }
        QStringList lineas;
        SQLite::Statement items(db, "SELECT articulo_id, cantidad FROM venta_items WHERE venta_id = ? ORDER BY orden");
        items.bind(1, id.toStdString());
        while (items.executeStep())
            lineas << QStringLiteral("%1:%2")
                          .arg(QString::fromStdString(items.getColumn(0).getString()))
                          .arg(items.getColumn(1).getInt64());
        if (lineas.join(QLatin1Char(',')) != ops[clave].detalle)
            s.alterados << clave + QStringLiteral(" (") + lineas.join(QLatin1Char(',')) + QLatin1Char(')');
        SQLite::Statement stock(db, "SELECT COUNT(*) FROM stock_movimientos WHERE venta_id = ?");
        stock.bind(1, id.toStdString());
        stock.executeStep();
        SQLite::Statement caja(db, "SELECT COUNT(*) FROM caja_movimientos WHERE venta_id = ?");
        caja.bind(1, id.toStdString());
        caja.executeStep();
        if (stock.getColumn(0).getInt64() != lineas.size() || caja.getColumn(0).getInt64() > 1)
            s.dobles << clave
                    + QStringLiteral(" (stock %1, caja %2)")
                          .arg(stock.getColumn(0).getInt64())
                          .arg(caja.getColumn(0).getInt64());
    }

    const std::string prefijoMov = QStringLiteral("t%1-m%").arg(prueba).toStdString();
    SQLite::Statement movs(db, "SELECT nota, tipo, monto FROM caja_movimientos WHERE nota LIKE ? AND venta_id IS NULL");
    movs.bind(1, prefijoMov);
    while (movs.executeStep()) {
        const QString clave = QStringLiteral("movimiento ") + QString::fromStdString(movs.getColumn(0).getString());
        s.veces[clave] += 1;
        if (!ops.contains(clave)) {
            s.ajenos << clave;
            continue;
        }
        const QString hecho = QStringLiteral("%1:%2")
                                  .arg(QString::fromStdString(movs.getColumn(1).getString()))
                                  .arg(std::abs(movs.getColumn(2).getInt64()));
        if (hecho != ops[clave].detalle) s.alterados << clave + QStringLiteral(" (") + hecho + QLatin1Char(')');
    }

    const std::string prefijoCli = QStringLiteral("Prueba t%1-c%").arg(prueba).toStdString();
    SQLite::Statement clientes(db, "SELECT nombre FROM clientes WHERE nombre LIKE ?");
    clientes.bind(1, prefijoCli);
    while (clientes.executeStep()) {
        QString nombre = QString::fromStdString(clientes.getColumn(0).getString());
        const QString clave = QStringLiteral("cliente ") + nombre.replace(QLatin1Char(' '), QLatin1Char('_'));
        s.veces[clave] += 1;
        if (!ops.contains(clave)) s.ajenos << clave;
    }

    SQLite::Statement cajas(db, "SELECT monto_inicial, monto_final_declarado FROM cajas WHERE device_id = ?");
    cajas.bind(1, device.toStdString());
    while (cajas.executeStep()) {
        const QString abrir = QStringLiteral("abrir ") + QString::number(cajas.getColumn(0).getInt64());
        s.veces[abrir] += 1;
        if (!ops.contains(abrir)) s.ajenos << abrir;
        if (!cajas.getColumn(1).isNull()) {
            const QString cerrar = QStringLiteral("cerrar ") + QString::number(cajas.getColumn(1).getInt64());
            s.veces[cerrar] += 1;
            if (!ops.contains(cerrar)) s.ajenos << cerrar;
        }
    }
    return s;
}

bool integridad(const QString& ruta, QString* detalle)
{
    try {
        SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "PRAGMA integrity_check");
        QStringList filas;
        while (q.executeStep()) filas << QString::fromStdString(q.getColumn(0).getString());
        *detalle = filas.join(QLatin1Char(' '));
        return filas == QStringList{QStringLiteral("ok")};
    } catch (const std::exception& e) {
        *detalle = QString::fromUtf8(e.what());
        return false;
    }
}

void problema(Totales& t, int prueba, const QString& texto)
{
    t.problemas << QStringLiteral("prueba %1: %2").arg(prueba).arg(texto);
}

// One trial; adds its figures and problems to t.
void prueba(const Opciones& o, const QString& dir, const DemoServerProcess& servidor, const QString& datos,
            const QString& token, const QString& arts, int n, Totales& t)
{
    const QString device = QStringLiteral("prueba-%1-%2").arg(o.semilla).arg(n);
    const QString base = QStringLiteral("%1/t%2").arg(dir).arg(n);
    const QString db = base + QStringLiteral(".sqlite");
    const QString diario = base + QStringLiteral(".journal");
    QRandomGenerator rng(o.semilla * 1000003u + quint64(n));
    const QString url = servidor.base().toString();
    ++t.pruebas;

    QProcess trabajador;
    trabajador.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{QStringLiteral("record"), diario, db, url, token, device, QString::number(rng.generate64() >> 1),
                     QString::number(n),       arts};
    const bool matar = o.descarte == 0;
    if (!matar) args << QString::number(o.operaciones);
    trabajador.start(QStringLiteral(TRIAL_WORKER), args);
    if (!trabajador.waitForReadyRead(60000)) {
        ++t.trabajadorFallido;
        problema(t, n,
                 QStringLiteral("el trabajador no arrancó: ") + QString::fromUtf8(trabajador.readAllStandardError()));
        return;
    }
    if (matar) {
        esperar(int(rng.bounded(o.matarMs + 1)));
        const bool vivo = trabajador.state() == QProcess::Running;
        if (vivo) trabajador.kill();  // SIGKILL: no clean-up of any kind
        trabajador.waitForFinished(30000);
        const QByteArray errores = trabajador.readAllStandardError();
        if (!vivo || errores.contains("Sanitizer") || errores.contains("runtime error")) {
            ++t.trabajadorFallido;
            problema(t, n,
                     QStringLiteral("el trabajador terminó antes de tiempo (%1): %2")
                         .arg(trabajador.exitCode())
                         .arg(QString::fromUtf8(errores)));
        }
    } else if (!trabajador.waitForFinished(600000) || trabajador.exitCode() != 0) {
        ++t.trabajadorFallido;
        problema(t, n, QStringLiteral("el trabajador falló: ") + QString::fromUtf8(trabajador.readAllStandardError()));
    }

    QString detalle;
    if (!integridad(db, &detalle)) {
        ++t.integridad;
        problema(t, n, QStringLiteral("integrity_check: ") + detalle);
    }

    QProcess fin;
    fin.start(QStringLiteral(TRIAL_WORKER), {QStringLiteral("finish"), db, url, token, device});
    if (!fin.waitForFinished(600000) || fin.exitStatus() != QProcess::NormalExit || fin.exitCode() != 0) {
        ++t.trabajadorFallido;
        problema(t, n,
                 QStringLiteral("la sincronización final falló: ") + QString::fromUtf8(fin.readAllStandardOutput())
                     + QString::fromUtf8(fin.readAllStandardError()));
    }

    const QHash<QString, Operacion> ops = leerDiario(diario);
    const EnServidor s = leerServidor(datos, device, n, ops);
    for (auto it = ops.begin(); it != ops.end(); ++it) {
        const int veces = s.veces.value(it.key());
        ++t.pedidas;
        if (it->resultado == QLatin1Char('S')) ++t.guardadas;
        else if (it->resultado == QLatin1Char('F')) ++t.fallidas;
        else ++t.enVuelo;
        if (it->resultado.isNull() && veces == 1) ++t.enVueloEnServidor;
        if (veces > 1) {
            ++t.duplicadas;
            problema(t, n, QStringLiteral("%1 está %2 veces").arg(it.key()).arg(veces));
        } else if (it->resultado == QLatin1Char('S') && veces == 0) {
            ++t.perdidas;
            problema(t, n, it.key() + QStringLiteral(" se informó guardada y no llegó"));
        } else if (it->resultado == QLatin1Char('F') && veces != 0) {
            ++t.fantasmas;
            problema(t, n, it.key() + QStringLiteral(" se informó fallida y llegó"));
        }
    }
    for (const QString& a : s.ajenos) {
        ++t.fantasmas;
        problema(t, n, a + QStringLiteral(" llegó sin que nadie la pidiera"));
    }
    for (const QString& a : s.alterados) {
        ++t.alteradas;
        problema(t, n, QStringLiteral("alterada: ") + a);
    }
    for (const QString& d : s.dobles) {
        ++t.duplicadas;
        problema(t, n, QStringLiteral("efecto doble: ") + d);
    }
    if (!o.conservar) {
        for (const QString& sufijo : {QStringLiteral(""), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(db + sufijo);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Opciones o;
    const QStringList a = app.arguments();
    for (int i = 1; i < a.size(); ++i) {
        const QString& op = a[i];
        const QString valor = a.value(i + 1);
        if (op == QLatin1String("--trials")) o.pruebas = valor.toInt();
        else if (op == QLatin1String("--seed")) o.semilla = valor.toULongLong();
        else if (op == QLatin1String("--kill-ms")) o.matarMs = valor.toInt();
        else if (op == QLatin1String("--drop")) o.descarte = valor.toDouble();
        else if (op == QLatin1String("--ops")) o.operaciones = valor.toInt();
        else if (op == QLatin1String("--keep")) {
            o.conservar = true;
            continue;
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(uso()));
            return 2;
        }
        ++i;
    }
    if (o.pruebas <= 0 || o.matarMs < 0 || o.descarte < 0 || o.descarte >= 1) {
        std::fprintf(stderr, "%s\n", qPrintable(uso()));
        return 2;
    }

    QTemporaryDir dir;
    dir.setAutoRemove(!o.conservar);
    const QString datos = dir.filePath(QStringLiteral("demo.sqlite"));
    QStringList extra;
    if (o.descarte > 0)
        extra << QStringLiteral("--drop-random") << QString::number(o.descarte) << QStringLiteral("--seed")
              << QString::number(o.semilla);
    DemoServerProcess servidor(datos, 0, true, extra);
    if (!servidor.base().isValid()) {
        std::fprintf(stderr, "crash_trials: el servidor de demostración no arrancó\n");
        return 1;
    }
    const QString token = iniciarSesion(servidor.base());
    const QString arts = articulos(datos);
    if (token.isEmpty() || arts.isEmpty()) {
        std::fprintf(stderr, "crash_trials: sin sesión o sin artículos en el servidor\n");
        return 1;
    }

    QElapsedTimer reloj;
    reloj.start();
    Totales t;
    for (int n = 1; n <= o.pruebas; ++n) prueba(o, dir.path(), servidor, datos, token, arts, n, t);

    std::printf("%s: %d trials, %d operations asked (%d saved, %d failed with a message, %d in flight at the kill, "
                "%d of those reached the server); lost %d, duplicated %d, phantom %d, altered %d, "
                "integrity failures %d, worker failures %d; seed %llu, %.0f s\n",
                o.descarte > 0 ? "drop trials" : "crash trials", t.pruebas, t.pedidas, t.guardadas, t.fallidas,
                t.enVuelo, t.enVueloEnServidor, t.perdidas, t.duplicadas, t.fantasmas, t.alteradas, t.integridad,
                t.trabajadorFallido, static_cast<unsigned long long>(o.semilla), reloj.elapsed() / 1000.0);
    if (!t.problemas.isEmpty()) {
        for (const QString& p : std::as_const(t.problemas)) std::fprintf(stderr, "%s\n", qPrintable(p));
        std::fprintf(stderr, "crash_trials: FAILED; repeat with --seed %llu%s\n",
                     static_cast<unsigned long long>(o.semilla),
                     o.descarte > 0 ? qPrintable(QStringLiteral(" --drop %1").arg(o.descarte)) : "");
        return 1;
    }
    return 0;
}
