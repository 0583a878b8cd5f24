// Members against the real demo server: the search ignores accents, a save
// followed by an edit reads back in the history in the form's order with the
// medical values hidden, an employee without "ver_ficha_medica" gets no
// medical record yet may edit the rest, and the member is a customer with
// the same id.

#include "core/network/api_client.h"
#include "models/cliente_model.h"
#include "models/detalle_de_cambio.h"
#include "services/clientes_api_service.h"
#include "services/socios_api_service.h"
#include "services/socios_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Logs in with the shared demo password and returns the token from the reply, or an empty string
// if the reply has no token.
QString iniciarSesion(ApiClient& api, const QString& email)
{
    const QJsonObject body{
        {"email", email}, {"password", "demo1234"}, {"device_name", "korvale"}, {"producto", "gimnasio"}};
    const QJsonValue reply = runTask(api.post(QStringLiteral("/login"), body));
    return reply.toObject().value("token").toString();
}

// Holds one user's signed-in client. api is declared first so it exists before the service and
// repository are built on it.
struct Sesion {
    ApiClient api;
    SociosApiService sociosApi{api};
    SociosRepository repo{sociosApi};
    // The token is set in the constructor body, once every member exists, so each later call from
    // repo carries it.
    Sesion(const QUrl& base, const QString& email) : api(base) { api.setToken(iniciarSesion(api, email)); }
};

}  // namespace

class TestSociosE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void socioDePuntaAPuntaContraElServidorDemo()
    {
        QTemporaryDir dir;
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        // An invalid base URL would mean the demo server did not start, so the test stops here.
        QVERIFY(servidor.base().isValid());
        Sesion duenio(servidor.base(), QStringLiteral("duenio@korvale.demo"));
        Sesion empleada(servidor.base(), QStringLiteral("empleada@korvale.demo"));

        // The search text has surrounding spaces and no accent, yet every result must contain the
        // accented name, so the search trims its input and ignores accents.
        const auto encontrados = runTask(duenio.repo.listar(QStringLiteral("  martinez ")));
        QVERIFY(!encontrados.data.isEmpty());
        for (const SocioModel& s : encontrados.data)
            QVERIFY2(s.nombre.contains(QStringLiteral("Martínez")), qPrintable(s.nombre));

        SocioFormEntrada e;
        e.nombre = QStringLiteral("Elena Vidal");
        e.dni = QStringLiteral("45999888");
        e.telefono = QStringLiteral("11 4000-2000");
        e.medica = SocioFormEntrada::Medica{};
        e.medica->medicos[5] = QStringLiteral("Levotiroxina");
        e.medica->consentimientoSalud = true;
        // Saving with health consent makes the server record a consent timestamp, and the medical
        // value comes back in medicacion.
        const SocioModel creado = runTask(duenio.repo.crear(borradorDeSocio(e)));
        QVERIFY(creado.consentimientoSaludAt);
        QCOMPARE(creado.medicos->medicacion, QStringLiteral("Levotiroxina"));

        e.nombre = QStringLiteral("Elena Vidal Paz");
        e.telefono = QStringLiteral("11 4000-3000");
        e.medica->medicos[5] = QStringLiteral("Levotiroxina 50");
        // The update changes the name, the phone and the medication at once, so all three show up
        // in the history.
        runTask(duenio.repo.actualizar(creado.id, borradorDeSocio(e)));
        const auto historial = runTask(duenio.repo.historial(creado.id));
        QStringList detalles;
        for (const SocioCambioModel& c : historial.data) detalles << detalleDeCambio(c);
        // The history is newest first. The medical change shows no values, the name and phone
        // lines follow the form's order, and both creation entries come last.
        QCOMPARE(detalles,
                 (QStringList{"Medicación: se modificó",
                              "Nombre: Elena Vidal → Elena Vidal Paz\nTeléfono: 11 4000-2000 → 11 4000-3000",
                              "Creó la ficha", "Creó el socio"}));
        // The update entry names the owner's account as its author.
        QCOMPARE(historial.data[1].userNombre, QStringLiteral("Martín Gómez"));

        // The employee sees no medical record and saves without its keys.
        const SocioModel visto = runTask(empleada.repo.ver(creado.id));
        // Without permission to see the medical record, the employee's view has no medical data.
        QVERIFY(!visto.medicos);
        SocioFormEntrada sinFicha = e;
        // Dropping the medical part makes the draft leave out the medical keys, so the employee's
        // save keeps the owner's medication, as the next check confirms.
        sinFicha.medica.reset();
        sinFicha.observaciones = QStringLiteral("Viene con su hermana.");
        const SocioModel editado = runTask(empleada.repo.actualizar(creado.id, borradorDeSocio(sinFicha)));
        QCOMPARE(editado.observaciones, QStringLiteral("Viene con su hermana."));
        QCOMPARE(runTask(duenio.repo.ver(creado.id)).medicos->medicacion, QStringLiteral("Levotiroxina 50"));

        // The member is a customer with the same id.
        ClientesApiService clientes(empleada.api);
        // The member's id works unchanged on the customers endpoint, and the member's DNI comes
        // back as dniCuit.
        const ClienteModel cliente = ClienteModel::fromJson(runTask(clientes.ver(creado.id)).toObject());
        QCOMPARE(cliente.nombre, QStringLiteral("Elena Vidal Paz"));
        QCOMPARE(cliente.dniCuit, QStringLiteral("45999888"));
    }
};

static RegisterTest<TestSociosE2E> registerTestSociosE2E;
#include "test_socios_e2e.moc"
