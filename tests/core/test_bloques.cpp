// The shared building blocks of screens: debounced remote search, tasks
// started from signals, the busy action, the awaited dialog, the form row and
// the refresh control.

#include "core/navigation/app_scaffold.h"
#include "core/navigation/navigator.h"
#include "core/offline/sync_controller.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/busqueda_remota.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/snack_bar.h"
#include "support/coro_test.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QCoroFuture>
#include <QPromise>
#include <QtTest>

#include <memory>

namespace {

// A request the test answers (or fails) when it wants.
struct Pendiente {
    // Started in the constructor, so its future stays unfinished until responder() finishes it and
    // esperarY stays suspended until then.
    QPromise<void> promesa;
    // Read only after the answer, so it may be set any time before responder().
    bool fallar = false;
    // Set before the possible throw, so a test can tell that esperarY resumed even when it failed.
    bool terminado = false;
    Pendiente() { promesa.start(); }
    void responder() { promesa.finish(); }
};

// Suspends until the test calls responder(), sets terminado, then throws a 422 ApiError carrying
// the server's message if fallar is set; the shared_ptr keeps the Pendiente alive across the
// suspension even after the test drops its own copy.
QCoro::Task<> esperarY(std::shared_ptr<Pendiente> p)
{
    co_await qCoro(p->promesa.future()).waitForFinished();
    p->terminado = true;
    if (p->fallar) throw ApiError::withReply(422, QJsonObject{{"message", "El código ya existe."}});
}

// The unreachable co_return makes this a coroutine, so the AppError ends up in the returned task
// instead of escaping the call that creates it.
QCoro::Task<> fallaEnseguida()
{
    throw AppError(QStringLiteral("No se pudo leer el archivo."));
    co_return;
}

// Empty string when no snack bar is showing on w, so one comparison covers both cases.
QString snack(QWidget* w)
{
    QLabel* l = snack_bar::actual(w);
    return l ? l->text() : QString();
}

}  // namespace

class TestBloques : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void busquedaEsperaQueElTextoDescanse()
    {
        // A 20 ms wait keeps the test short while both programar() calls still fall inside it.
        BusquedaRemota b(nullptr, 20);
        QSignalSpy buscar(&b, &BusquedaRemota::buscar);
        b.programar();
        b.programar();
        QVERIFY(b.pendiente());
        QVERIFY(buscar.wait());
        QCOMPARE(buscar.count(), 1);  // two changes, one search
        QVERIFY(!b.pendiente());
    }

    void busquedaAhoraYCancelar()
    {
        BusquedaRemota b(nullptr, 60'000);  // never reached: ahora() and cancelar() decide
        QSignalSpy buscar(&b, &BusquedaRemota::buscar);
        b.programar();
        b.ahora();
        QCOMPARE(buscar.count(), 1);
        QVERIFY(!b.pendiente());

        // Each turno() call hands out a newer ticket and only the latest one is vigente, so an
        // answer for an older search can be recognised and dropped.
        const quint64 vieja = b.turno();
        const quint64 nueva = b.turno();
        QVERIFY(!b.vigente(vieja));  // a newer search owns the list
        QVERIFY(b.vigente(nueva));
        b.programar();
        b.cancelar();  // the text was cleared
        QVERIFY(!b.pendiente());
        QVERIFY(!b.vigente(nueva));  // the answer on its way is dropped
    }

    void lanzarMuestraYRegistraElError()
    {
        QWidget ventana;
        ventana.resize(400, 300);
        ventana.show();
        // The failure must reach the log as this exact warning; ignoreMessage expects it and keeps
        // it from failing the run.
        QTest::ignoreMessage(QtWarningMsg, "Una tarea terminó con un error: No se pudo leer el archivo.");
        lanzar(&ventana, fallaEnseguida());
        // QTRY because the snack bar may only appear after further event loop turns.
        QTRY_COMPARE(snack(&ventana), QStringLiteral("No se pudo leer el archivo."));
    }

    void lanzarNoRegistraLoQueDiceElServidor()
    {
        auto p = std::make_shared<Pendiente>();
        p->fallar = true;
        auto ventana = std::make_unique<QWidget>();
        ventana->show();
        // The server's text may quote a record: only the status reaches the log.
        QTest::failOnWarning(QRegularExpression("código"));
        QTest::ignoreMessage(QtWarningMsg, "Una tarea terminó con un error: error del servidor, estado 422");
        // lanzar receives a task still suspended on p, so the window can be destroyed before the
        // failure arrives.
        lanzar(ventana.get(), esperarY(p));
        ventana.reset();  // the screen closes while the task runs
        p->responder();
        QTRY_VERIFY(p->terminado);  // the failure is logged in the same turn
    }

    void accionOcupadaUnaALaVez()
    {
        QWidget ventana;
        ventana.show();
        // Parented to the window, so destroying the window deletes the action; the text given here
        // is put before the error message in the snack.
        auto* accion = new AccionOcupada(&ventana, QStringLiteral("Error al guardar: "));
        QSignalSpy ocupada(accion, &AccionOcupada::ocupadaCambio);
        auto p = std::make_shared<Pendiente>();
        int corridas = 0;
        // Counts runs, so the test can prove the second press never started the work.
        std::function<QCoro::Task<>()> trabajo = [p, &corridas]() -> QCoro::Task<> {
            ++corridas;
            co_await esperarY(p);
        };
        std::optional<bool> primera;
        // Wrapped in a coroutine so the test keeps running while ejecutar waits on p; primera gets
        // a value only when it completes.
        auto correr = [&]() -> QCoro::Task<> { primera = co_await accion->ejecutar(trabajo); };
        // Not awaited: it stays suspended inside esperarY until responder().
        correr();
        QVERIFY(accion->ocupada());
        // ocupadaCambio fires once on becoming busy and once on becoming free, giving 1 now and 2
        // after the answer.
        QCOMPARE(ocupada.count(), 1);
        // A second press while it runs does nothing.
        QCOMPARE(runTask(accion->ejecutar(trabajo)), false);
        QCOMPARE(corridas, 1);
        p->responder();
        QTRY_VERIFY(primera.has_value());
        // True for work that ended without error, and then no snack bar is shown.
        QVERIFY(*primera);
        QVERIFY(!accion->ocupada());
        QCOMPARE(ocupada.count(), 2);
        QCOMPARE(snack(&ventana), QString());
    }

    void accionOcupadaMuestraElFallo()
    {
        QWidget ventana;
        ventana.show();
        auto* accion = new AccionOcupada(&ventana, QStringLiteral("Error al guardar: "));
        auto p = std::make_shared<Pendiente>();
        p->fallar = true;
        std::function<QCoro::Task<>()> trabajo = [p]() -> QCoro::Task<> { co_await esperarY(p); };
        // Answered before the run, so ejecutar can finish without the test waiting on the answer.
        p->responder();
        QCOMPARE(runTask(accion->ejecutar(trabajo)), false);
        // The constructor's text followed by the ApiError message.
        QCOMPARE(snack(&ventana), QStringLiteral("Error al guardar: El código ya existe."));
        QVERIFY(!accion->ocupada());
    }

    void accionOcupadaSobreviveAPantallaCerrada()
    {
        auto ventana = std::make_unique<QWidget>();
        ventana->show();
        auto* accion = new AccionOcupada(ventana.get(), QStringLiteral("Error: "));
        auto p = std::make_shared<Pendiente>();
        p->fallar = true;
        bool termino = false;
        std::function<QCoro::Task<>()> trabajo = [p, &termino]() -> QCoro::Task<> {
            co_await esperarY(p);
            termino = true;
        };
        std::optional<bool> hecho;
        auto correr = [&]() -> QCoro::Task<> { hecho = co_await accion->ejecutar(trabajo); };
        correr();
        ventana.reset();  // closes the screen and its action mid-request
        p->responder();
        QTRY_VERIFY(hecho.has_value());
        // The failure still yields false after the action's window is gone, and termino stays
        // unset because esperarY threw before it.
        QVERIFY(!*hecho);
        QVERIFY(!termino);
    }

    void dialogoEsperadoDevuelveElResultado()
    {
        QWidget ventana;
        ventana.show();
        // The QPointer turns null once the dialog is deleted, which the final check relies on.
        QPointer<QDialog> d = new QDialog(&ventana);
        // Accepted on a later event loop turn, after esperarDialogo has started waiting.
        QTimer::singleShot(0, d, [d] { d->accept(); });
        QCOMPARE(runTask(esperarDialogo(d)), int(QDialog::Accepted));
        QTRY_VERIFY(!d);  // deleted once the caller has read it
    }

    void filaFormulario()
    {
        auto* edit = new QLineEdit;
        FilaFormulario fila(QStringLiteral("Monto"), edit);
        fila.setPrefijo(QStringLiteral("$ "));
        fila.show();
        // The row gives the field its label text as accessible name and makes the label its buddy.
        QCOMPARE(edit->accessibleName(), QStringLiteral("Monto"));
        auto* etiqueta = fila.findChild<QLabel*>(QStringLiteral("etiquetaCampo"));
        QCOMPARE(etiqueta->buddy(), edit);
        auto* error = fila.findChild<QLabel*>(QStringLiteral("error"));
        // The error label stays hidden while no error is set, and an empty text hides it again.
        QVERIFY(!error->isVisible());
        fila.setError(QStringLiteral("Ingresá un monto válido."));
        QVERIFY(error->isVisible());
        QCOMPARE(fila.error(), QStringLiteral("Ingresá un monto válido."));
        fila.setError({});
        QVERIFY(!error->isVisible());
        auto* ayuda = fila.findChild<QLabel*>(QStringLiteral("ayudaCampo"));
        // The help label stays hidden until setAyuda gives it text.
        QVERIFY(!ayuda->isVisible());
        fila.setAyuda(QStringLiteral("Con centavos: 1234,50"));
        QVERIFY(ayuda->isVisible());
    }

    // A screen kept current reloads when it is shown (again) and after a sync
    // run that wrote one of its tables, besides its button and F5.
    void mantenerAlDiaRecargaAlMostrarYTrasSincronizar()
    {
        ScopeFixture f;
        instalarSyncDePrueba(f.scope);
        Navigator nav;
        auto* pagina = new AppScaffold(f.scope, QStringLiteral("Caja"), new QWidget, AppSection::caja);
        int veces = 0;
        // Watches only local_cajas; the callback counts reloads.
        QToolButton* boton = mantenerAlDia(*pagina, f.scope, {QStringLiteral("local_cajas")}, [&veces] { ++veces; });
        nav.push(pagina);
        nav.show();
        QTRY_COMPARE(veces, 1);  // shown
        QCOMPARE(boton->accessibleName(), QStringLiteral("Actualizar"));
        // Covering the page and then popping back shows it again, which must trigger a reload.
        nav.push(new QWidget);
        nav.pop();
        QTRY_COMPARE(veces, 2);  // shown again
        SyncController& sync = f.scope.get<SyncController>();
        // This run wrote no watched table, so the count must not move; it is checked without
        // waiting.
        Q_EMIT sync.terminada({QStringLiteral("local_articulos"), QStringLiteral("sync_meta")});
        QCOMPARE(veces, 2);
        // local_cajas is among the written tables, so the reload has already happened when the
        // emit returns.
        Q_EMIT sync.terminada({QStringLiteral("local_cajas"), QStringLiteral("operaciones_pendientes")});
        QCOMPARE(veces, 3);
        // The button reloads as well, synchronously.
        boton->click();
        QCOMPARE(veces, 4);
    }

    void controlActualizarConBotonYF5()
    {
        ScopeFixture f;
        AppScaffold pagina(f.scope, QStringLiteral("Caja"), new QWidget, AppSection::caja);
        int veces = 0;
        QToolButton* boton = controlActualizar(pagina, [&veces] { ++veces; });
        pagina.show();
        // The page must be the active window for the F5 key event to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&pagina));
        QCOMPARE(boton->accessibleName(), QStringLiteral("Actualizar"));
        QCOMPARE(boton->toolTip(), QStringLiteral("Actualizar"));
        boton->click();
        QCOMPARE(veces, 1);
        QTest::keyClick(&pagina, Qt::Key_F5);
        QCOMPARE(veces, 2);
    }
};

static RegisterTest<TestBloques> registerTestBloques;
#include "test_bloques.moc"
