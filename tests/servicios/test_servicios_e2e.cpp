// Services and memberships against the real demo server: a cash sale with a
// shift open, repeated under the same key as after a lost reply, makes one
// membership, one sale and one cash movement that the sales list and the
// expected cash include; the catalogue lists inactive services only with
// "todos"; freezing is the owner's and unfreezing brings the membership back.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/storage/secure_storage_service.h"
#include "models/forma_pago.h"
#include "services/servicios_api_service.h"
#include "services/servicios_repository.h"
#include "services/socios_api_service.h"
#include "services/socios_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One logged-in user with its own client and token, and both repositories on that client, so owner
// and employee calls carry different permissions. api is declared first so it is built before the
// services that take it.
struct Sesion {
    ApiClient api;
    ServiciosApiService serviciosApi{api};
    ServiciosRepository repo{serviciosApi};
    SociosApiService sociosApi{api};
    SociosRepository socios{sociosApi};
    Sesion(const QUrl& base, const QString& email) : api(base)
    {
        const QJsonObject body{
            {"email", email}, {"password", "demo1234"}, {"device_name", "korvale"}, {"producto", "gimnasio"}};
        // Logs in synchronously while constructing, so a failed login throws out of the
        // constructor before any test step runs.
        api.setToken(runTask(api.post(QStringLiteral("/login"), body)).toObject().value("token").toString());
    }
};

// Runs a call and turns an ApiError into its HTTP status, or returns 200 when nothing throws, so
// refusals compare as plain numbers. Any other exception passes through.
int estado(const std::function<void()>& llamada)
{
    try {
        llamada();
    } catch (const ApiError& e) {
        return e.status();
    }
    return 200;
}

}  // namespace

class TestServiciosE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ventaDeMembresiaUnaSolaVezContraElServidorDemo()
    {
        QTemporaryDir dir;
        // The database file lives in a temporary directory, so whatever the test writes is
        // discarded with the directory.
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        // An invalid base URL means the server did not come up.
        QVERIFY(servidor.base().isValid());
        Sesion duenio(servidor.base(), QStringLiteral("duenio@korvale.demo"));
        Sesion empleada(servidor.base(), QStringLiteral("empleada@korvale.demo"));
        const QString dispositivo = QStringLiteral("e2e-servicios");

        // The catalogue: inactive services only with "todos".
        const auto activos = runTask(empleada.repo.listar(false));
        const auto todos = runTask(empleada.repo.listar(true));
        // Strictly more, which holds only if the data has at least one inactive service.
        QVERIFY(todos.size() > activos.size());
        for (const ServicioModel& s : activos) QVERIFY(s.activo);
        const auto pase = std::find_if(activos.cbegin(), activos.cend(), [](const ServicioModel& s) {
            return s.nombre == QStringLiteral("Pase libre mensual");
        });
        QVERIFY(pase != activos.cend());
        const auto inactivo
            = std::find_if(todos.cbegin(), todos.cend(), [](const ServicioModel& s) { return !s.activo; });
        QVERIFY(inactivo != todos.cend());

        const auto socios = runTask(empleada.socios.listar(QStringLiteral("Gonzalo Medina")));
        QCOMPARE(socios.data.size(), qsizetype(1));
        const SocioModel gonzalo = socios.data[0];
        // The member starts with no memberships, so the single membership counted later can only
        // be this sale's.
        QVERIFY(runTask(empleada.repo.membresiasDe(gonzalo.id)).isEmpty());

        const QJsonObject apertura{{"monto_inicial", 100000}, {"device_id", dispositivo}};
        // A cash sale needs an open shift. The same device id reads the shift back below, and
        // 100000 is the opening cash.
        runTask(empleada.api.post(QStringLiteral("/caja/abrir"), apertura));

        NuevaMembresia venta;
        venta.socioId = gonzalo.id;
        // This id is the retry key: sending it again must not create a second membership.
        venta.id = uuidV4();
        venta.servicioId = pase->id;
        venta.formaPago = QStringLiteral("efectivo");
        venta.deviceId = dispositivo;
        const MembresiaModel primera = runTask(empleada.repo.asignar(venta));
        // The reply was lost: the retry under the same key answers the same membership.
        const MembresiaModel reintento = runTask(empleada.repo.asignar(venta));
        QCOMPARE(reintento.id, primera.id);
        QVERIFY(primera.vigente);
        // The charged price is the service price after the member's discount.
        QCOMPARE(primera.precio, totalConDescuento(pase->precio, gonzalo.porcentajeDescuento));
        QCOMPARE(runTask(empleada.repo.membresiasDe(gonzalo.id)).size(), qsizetype(1));

        const QJsonArray ventas
            = runTask(empleada.api.get(QStringLiteral("/ventas"))).toObject().value("data").toArray();
        int deGonzalo = 0;
        // Each sale to Gonzalo adds 1 through the bool. Exactly one proves the retry made no
        // second sale.
        for (const QJsonValue& v : ventas) deGonzalo += v.toObject().value("cliente_id").toString() == gonzalo.id;
        QCOMPARE(deGonzalo, 1);
        const QJsonObject caja
            = runTask(empleada.api.get(QStringLiteral("/caja/actual"), {{QStringLiteral("device_id"), dispositivo}}))
                  .toObject();
        const QJsonObject resumen = caja.value("resumen").toObject();
        QCOMPARE(resumen.value("ventas").toInteger(), primera.precio);
        // The sale was paid in cash, so the expected cash is the opening 100000 plus the price,
        // counted once.
        QCOMPARE(resumen.value("total_efectivo").toInteger(), qint64(100000) + primera.precio);

        // An inactive service is refused; the owner's actions are the owner's.
        NuevaMembresia otra = venta;
        // A new id, so the server treats this as a new sale rather than a retry of the first.
        otra.id = uuidV4();
        otra.servicioId = inactivo->id;
        // An inactive service is refused with 422, and a freeze by the employee with 403.
        QCOMPARE(estado([&] { runTask(empleada.repo.asignar(otra)); }), 422);
        QCOMPARE(estado([&] { runTask(empleada.repo.congelar(primera.id)); }), 403);
        runTask(duenio.repo.congelar(primera.id));
        // at(0) is the only membership, read back from the server to see its state after the
        // freeze.
        const MembresiaModel congelada = runTask(duenio.repo.membresiasDe(gonzalo.id)).at(0);
        QCOMPARE(congelada.estadoActual(), MembresiaModel::Estado::Congelada);
        runTask(duenio.repo.descongelar(primera.id));
        const MembresiaModel vuelta = runTask(duenio.repo.membresiasDe(gonzalo.id)).at(0);
        QCOMPARE(vuelta.estadoActual(), MembresiaModel::Estado::Vigente);
        QCOMPARE(vuelta.vence, primera.vence);  // frozen for less than a day: no days to give back
        runTask(duenio.repo.cancelar(primera.id));
        // Once cancelled, the status line reads Cancelado, and freezing it again is refused with
        // 422.
        QCOMPARE(runTask(duenio.repo.membresiasDe(gonzalo.id)).at(0).lineaDeEstado(), QStringLiteral("Cancelado"));
        QCOMPARE(estado([&] { runTask(duenio.repo.congelar(primera.id)); }), 422);
    }
};

// Constructed during static initialization, before main runs.
static RegisterTest<TestServiciosE2E> registro;
#include "test_servicios_e2e.moc"
