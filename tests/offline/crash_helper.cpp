// Child process of the crash-safety test: writes a batch of articles into the
// database at argv[1] and stops forever where argv[2] says ("mitad": in the
// middle of the batch; "completo": after it committed), announcing it on
// standard output so the test can kill it there.

#include "core/offline/app_database.h"

#include <QCoreApplication>

#include <cstdio>
#include <thread>

namespace {
QCoro::Task<void> escribir(AppDatabase& db, bool mitad, int n)
{
    co_await db.batch([&](DbTx& tx) {
        for (int i = 0; i < n; ++i) {
            LocalArticulo a;
            a.id = QString::number(i);
            a.descripcion = QStringLiteral("Artículo %1").arg(i);
            a.precioCosto = i;
            a.precioVenta = 2 * i;
            tx.insertar(a);
            if (mitad && i == n / 2) {
                std::puts("MITAD");
                std::fflush(stdout);
                for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
    });
    std::puts("LISTO");
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    AppDatabase db(QString::fromLocal8Bit(argv[1]));
    const bool mitad = qstrcmp(argv[2], "mitad") == 0;
    auto tarea = escribir(db, mitad, QByteArray(argv[3]).toInt());
    return app.exec();  // killed by the test
}
