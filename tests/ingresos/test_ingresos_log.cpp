// The staff's check-in calls as the server sees them (the log with and
// without a day, letting in by hand with and without a note, a member's
// page, the kiosks, the rules, the change log) and the records read from
// the replies: the detail text of every kind of check-in, the defaults of
// the rules and the check of the day fields.

#include "ingresos_fixture.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "models/gimnasio_config_model.h"
#include "models/ingreso_model.h"
#include "models/tablet_model.h"
#include "services/ingresos_api_service.h"
#include "services/ingresos_repository.h"
#include "support/coro_test.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QtTest>

namespace {

struct Fixture {
    ScriptedServer server;
    // Both timeouts are set to two seconds, so a reply the scripted server never sends fails the
    // test quickly instead of hanging it.
    ApiClient api{server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)}};
    IngresosApiService ingresosApi{api};
    IngresosRepository repo{ingresosApi};
    // Every request from this fixture should carry this user token as "Bearer tok", which unico
    // checks along with the absence of a tablet token.
    Fixture() { api.setToken(QStringLiteral("tok")); }

    // The one request sent: method, path (as encoded) and query exactly, as the user.
    const RecordedRequest& unico(const QByteArray& metodo, const QString& ruta, const QString& query) const
    {
        // This is the most recently recorded request, so calling unico after each call on the
        // repository checks that call's request even when earlier requests are still in the list.
        const RecordedRequest& r = server.requests().constLast();
        // QCOMPARE and QVERIFY return from the enclosing function on failure, which cannot compile
        // in a function that returns a reference, so the checks run inside a void lambda called on
        // the spot; a failed check still marks the test as failed, and the request is still
        // returned to the caller.
        [&] {
            QCOMPARE(r.method, metodo);
            QCOMPARE(r.apiPath(), ruta);
            QCOMPARE(r.query, query);
            QCOMPARE(r.header("authorization"), QByteArray("Bearer tok"));
            QVERIFY(!r.hasHeader("x-tablet-token"));
        }();
        return r;
    }
};

}  // namespace

class TestIngresosLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs extra fields, layered on the fixture's base check-in record, with the
    // expected detalle() and titulo() texts.
    void detalle_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("titulo");
        // A check-in let in by hand that names the staff user; the row without a note reuses it,
        // and the next two lines make a copy with a note added.
        const QJsonObject manual{{"manual", true}, {"usuario", QJsonObject{{"id", "u1"}, {"name", "Lucía"}}}};
        QJsonObject conNota = manual;
        conNota.insert("nota", "Paga mañana");
        QTest::newRow("a mano con nombre y nota") << conNota << "Lo dejó pasar Lucía: Paga mañana"
                                                  << "Ana Paz";
        // A null user and an empty note fall back to the generic staff wording with no colon, and
        // the title still comes from the base record's member.
        QTest::newRow("a mano sin nombre ni nota")
            << QJsonObject{{"manual", true}, {"usuario", QJsonValue::Null}, {"nota", ""}} << "Lo dejó pasar el personal"
            << "Ana Paz";
        QTest::newRow("a mano con nombre, sin nota") << manual << "Lo dejó pasar Lucía"
                                                     << "Ana Paz";
        // With no extra fields, the base record's service name is the detail; the next row nulls
        // "membresia" and gets the plain "Aprobado".
        QTest::newRow("aprobado con servicio") << QJsonObject{} << "Pase libre"
                                               << "Ana Paz";
        QTest::newRow("aprobado sin servicio") << QJsonObject{{"membresia", QJsonValue::Null}} << "Aprobado"
                                               << "Ana Paz";
        // Each rejection reason maps to its own text, and an unknown reason such as "otra_cosa"
        // falls back to "No aprobado", the same text as a rejection with no reason at all.
        const QList<QPair<QString, QString>> motivos{{"no_encontrado", "DNI no registrado"},
                                                     {"inactivo", "Socio inactivo"},
                                                     {"sin_servicio", "Sin servicio activo"},
                                                     {"vencida", "Servicio vencido"},
                                                     {"sin_ingresos", "Sin ingresos disponibles"},
                                                     {"congelada", "Servicio congelado"},
                                                     {"otra_cosa", "No aprobado"}};
        for (const auto& [motivo, texto] : motivos)
            QTest::newRow(qPrintable(motivo))
                << QJsonObject{{"aprobado", false}, {"motivo", motivo}} << texto << "Ana Paz";
        QTest::newRow("rechazado sin motivo") << QJsonObject{{"aprobado", false}} << "No aprobado"
                                              << "Ana Paz";
        // With no member linked, the title becomes the last DNI digits from "dni_final": "789"
        // gives "DNI terminado en 789".
        QTest::newRow("DNI desconocido") << QJsonObject{{"aprobado", false},
                                                        {"motivo", "no_encontrado"},
                                                        {"cliente_id", QJsonValue::Null},
                                                        {"cliente", QJsonValue::Null},
                                                        {"dni_final", "789"}}
                                         << "DNI no registrado"
                                         << "DNI terminado en 789";
        // With no "dni_final" either, the title shows "---" in place of the digits.
        QTest::newRow("desconocido sin dígitos")
            << QJsonObject{{"aprobado", false}, {"cliente_id", QJsonValue::Null}, {"cliente", QJsonValue::Null}}
            << "No aprobado"
            << "DNI terminado en ---";
    }
    void detalle()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, detalle);
        QFETCH(QString, titulo);
        const IngresoModel i = IngresoModel::fromJson(ingresoJson("i1", extra));
        QCOMPARE(i.detalle(), detalle);
        QCOMPARE(i.titulo(), titulo);
    }

    void lecturaDelModelo()
    {
        // Only the health alert, the expired medical certificate and the creation time are added;
        // approved, not manual and client "s1" come from the base record.
        const IngresoModel i = IngresoModel::fromJson(ingresoJson(
            "i1", {{"alerta_salud", true}, {"apto_vencido", true}, {"created_at", "2026-03-10T12:05:00Z"}}));
        QVERIFY(i.alertaSalud && i.aptoVencido && i.aprobado && !i.manual);
        QCOMPARE(i.clienteId, std::optional<QString>("s1"));
        QCOMPARE(i.createdAt->toUTC(), QDateTime(QDate(2026, 3, 10), QTime(12, 5), Qt::UTC));
        QCOMPARE(i.createdAt->timeSpec(), Qt::LocalTime);
        // A record with only an id, or with only "aprobado", is missing required fields, so
        // parsing throws ParseError instead of filling in defaults.
        QVERIFY_THROWS_EXCEPTION(ParseError, IngresoModel::fromJson(QJsonObject{{"id", "x"}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, IngresoModel::fromJson(QJsonObject{{"aprobado", true}}));

        // "resumen" null or partial reads as zeros.
        const IngresosDelDiaModel sin
            = IngresosDelDiaModel::fromJson(QJsonObject{{"data", QJsonArray{}}, {"resumen", QJsonValue::Null}});
        QCOMPARE(sin.resumenTexto(), QStringLiteral("0 aprobados · 0 rechazados · 0 a mano"));
        const IngresosDelDiaModel parcial = IngresosDelDiaModel::fromJson(
            QJsonObject{{"data", QJsonArray{}}, {"resumen", QJsonObject{{"rechazados", 4}}}});
        // The fields are approved, rejected and by hand, in that order. Only "rechazados": 4 was
        // sent, so the other two counts read as 0.
        QCOMPARE(parcial.resumen, (ResumenIngresosModel{0, 4, 0}));
        // A null "resumen" is tolerated, but a reply with no "data" array is not.
        QVERIFY_THROWS_EXCEPTION(ParseError, IngresosDelDiaModel::fromJson(QJsonObject{{"resumen", QJsonValue::Null}}));
    }

    void configuracionYTablets()
    {
        // A reply without "aviso_dias" keeps 5; the others their defaults.
        QCOMPARE(GimnasioConfigModel::fromJson(QJsonObject{{"tolerancia_dias", 3}}),
                 (GimnasioConfigModel{3, 5, false}));
        QCOMPARE(GimnasioConfigModel::fromJson(QJsonObject{}), (GimnasioConfigModel{0, 5, false}));
        // An explicit 0 for "tolerancia_dias" is kept rather than being replaced by a default, and
        // 10 and true override 5 and false.
        QCOMPARE(GimnasioConfigModel::fromJson(
                     QJsonObject{{"tolerancia_dias", 0}, {"aviso_dias", 10}, {"avisos_whatsapp", true}}),
                 (GimnasioConfigModel{0, 10, true}));

        const TabletModel usada = TabletModel::fromJson(
            QJsonObject{{"id", "t1"}, {"nombre", "Recepción"}, {"ultimo_uso_at", "2026-03-10T12:05:00Z"}});
        // The expected text is built from the local time of the same instant, so the check holds
        // in whatever time zone the test runs.
        const QDateTime local = QDateTime(QDate(2026, 3, 10), QTime(12, 5), Qt::UTC).toLocalTime();
        QCOMPARE(usada.ultimoUsoTexto(), QStringLiteral("Último uso: ") + local.toString("dd/MM/yyyy HH:mm"));
        const TabletModel nueva = TabletModel::fromJson(
            QJsonObject{{"id", "t2"}, {"nombre", "Entrada"}, {"ultimo_uso_at", QJsonValue::Null}});
        QCOMPARE(nueva.ultimoUsoTexto(), QStringLiteral("Todavía sin usar"));
    }

    // Each row gives the two fields as typed and whether validation should accept them. Only plain
    // non-negative whole numbers pass, with spaces around them trimmed.
    void diasValidos_data()
    {
        QTest::addColumn<QString>("tolerancia");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("valido");
        QTest::newRow("ceros") << "0"
                               << "0" << true;
        QTest::newRow("con espacios") << " 3 "
                                      << "15" << true;
        QTest::newRow("negativo") << "-1"
                                  << "5" << false;
        // Here the tolerance is fine and the notice field "2.5" is not, so one bad field is enough
        // to reject the pair.
        QTest::newRow("decimal") << "2"
                                 << "2.5" << false;
        QTest::newRow("coma") << "2,0"
                              << "5" << false;
        QTest::newRow("vacío") << ""
                               << "5" << false;
        QTest::newRow("letras") << "3"
                                << "cinco" << false;
        // An explicit plus sign is rejected even though the number is positive.
        QTest::newRow("signo más") << "+3"
                                   << "5" << false;
    }
    void diasValidos()
    {
        QFETCH(QString, tolerancia);
        QFETCH(QString, aviso);
        QFETCH(bool, valido);
        // The third argument, true, turns WhatsApp notices on and must reach the resulting model
        // unchanged.
        const auto r = validarGimnasioConfig(tolerancia, aviso, true);
        if (valido) {
            QCOMPARE(std::get<GimnasioConfigModel>(r),
                     (GimnasioConfigModel{tolerancia.trimmed().toLongLong(), aviso.trimmed().toLongLong(), true}));
        } else {
            // Every invalid input, whichever field caused it, yields this one message.
            QCOMPARE(std::get<QString>(r), QStringLiteral("Escribí una cantidad de días válida."));
        }
    }

    void ingresosDelDiaConYSinFecha()
    {
        Fixture f;
        f.server.always("GET", "/gimnasio/ingresos",
                        ScriptedReply::json(200, delDiaJson(QJsonArray{ingresoJson("i1")}, 1, 0, 0)));
        const IngresosDelDiaModel hoy = runTask(f.repo.ingresos(std::nullopt, IngresosRepository::kTodos));
        // With no date, the query carries only the filter, with no "fecha" key.
        f.unico("GET", "/gimnasio/ingresos", "filtro=todos");
        QCOMPARE(hoy.data.size(), qsizetype(1));
        QCOMPARE(hoy.resumen, (ResumenIngresosModel{1, 0, 0}));
        runTask(f.repo.ingresos(QDate(2026, 3, 5), IngresosRepository::kRechazados));
        // With a date, "fecha" follows the filter in yyyy-MM-dd form, with zero-padded month and
        // day.
        f.unico("GET", "/gimnasio/ingresos", "filtro=rechazados&fecha=2026-03-05");
        runTask(f.repo.ingresos(QDate(2025, 12, 31), IngresosRepository::kAvisos));
        f.unico("GET", "/gimnasio/ingresos", "filtro=avisos&fecha=2025-12-31");
        // A GET for the day's log sends no body.
        QCOMPARE(f.server.requests().constLast().body, QByteArray());
    }

    void dejarPasarConYSinNota()
    {
        Fixture f;
        // The member id "s/1" is percent-encoded into a single path segment, and the route is
        // matched in that encoded form.
        f.server.always("POST", "/gimnasio/socios/s%2F1/dejar-pasar",
                        ScriptedReply::json(201, ingresoJson("i9", {{"manual", true}})));
        // A note made only of spaces trims to empty, so the body is an empty object with no "nota"
        // key.
        runTask(f.repo.dejarPasar(QStringLiteral("s/1"), QStringLiteral("   ")));
        QCOMPARE(f.unico("POST", "/gimnasio/socios/s%2F1/dejar-pasar", "").json(), QJsonValue(QJsonObject{}));
        // The note is sent trimmed of its surrounding spaces.
        runTask(f.repo.dejarPasar(QStringLiteral("s/1"), QStringLiteral("  Paga mañana ")));
        QCOMPARE(f.unico("POST", "/gimnasio/socios/s%2F1/dejar-pasar", "").json(),
                 QJsonValue(QJsonObject{{"nota", "Paga mañana"}}));
    }

    void paginaDeUnSocio()
    {
        Fixture f;
        f.server.always("GET", "/gimnasio/socios/s1/ingresos",
                        ScriptedReply::json(200, paginaJson(QJsonArray{ingresoJson("i1"), ingresoJson("i2")}, 2, 3)));
        const auto pagina = runTask(f.repo.ingresosDeSocio(QStringLiteral("s1"), 2));
        f.unico("GET", "/gimnasio/socios/s1/ingresos", "page=2");
        QCOMPARE(pagina.data.size(), qsizetype(2));
        QCOMPARE(pagina.currentPage, 2);
        QCOMPARE(pagina.lastPage, 3);
    }

    void tabletsYRevocacion()
    {
        Fixture f;
        // The second tablet has no "created_at" and a null last use, and it still parses.
        f.server.always(
            "GET", "/gimnasio/tablets",
            ScriptedReply::json(
                200,
                QJsonArray{QJsonObject{{"id", "t1"},
                                       {"nombre", "Recepción"},
                                       {"ultimo_uso_at", "2026-03-10T12:05:00Z"},
                                       {"created_at", "2026-01-10T12:05:00Z"}},
                           QJsonObject{{"id", "t2"}, {"nombre", "Entrada"}, {"ultimo_uso_at", QJsonValue::Null}}}));
        f.server.always("DELETE", "/gimnasio/tablets/t1",
                        ScriptedReply::json(200, QJsonObject{{"message", "Equipo desactivado."}}));
        const QList<TabletModel> tablets = runTask(f.repo.tablets());
        f.unico("GET", "/gimnasio/tablets", "");
        QCOMPARE(tablets.size(), qsizetype(2));
        // A null last use becomes an empty optional.
        QCOMPARE(tablets[1], (TabletModel{"t2", "Entrada", std::nullopt}));
        runTask(f.repo.revocarTablet(QStringLiteral("t1")));
        // Revoking a tablet sends a DELETE with an empty body.
        QCOMPARE(f.unico("DELETE", "/gimnasio/tablets/t1", "").body, QByteArray());

        // A new reply for the same route replaces the old one. A list wrapped in {"data": ...} is
        // not the bare array the tablet list expects, so reading it throws.
        f.server.always("GET", "/gimnasio/tablets", ScriptedReply::json(200, QJsonObject{{"data", QJsonArray{}}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.tablets()));
    }

    void configuracionLeidaYGuardada()
    {
        Fixture f;
        f.server.always("GET", "/gimnasio/configuracion",
                        ScriptedReply::json(200, QJsonObject{{"tolerancia_dias", 3}, {"avisos_whatsapp", true}}));
        f.server.always("PUT", "/gimnasio/configuracion", ScriptedReply::json(200, QJsonObject{}));
        // The reply has no "aviso_dias", so 5 is filled in; the other two come from the reply.
        QCOMPARE(runTask(f.repo.configuracion()), (GimnasioConfigModel{3, 5, true}));
        f.unico("GET", "/gimnasio/configuracion", "");
        runTask(f.repo.guardarConfiguracion(GimnasioConfigModel{0, 7, true}));
        const RecordedRequest& put = f.unico("PUT", "/gimnasio/configuracion", "");
        // Saving sends all three fields, including a tolerance of 0.
        QCOMPARE(put.json(),
                 QJsonValue(QJsonObject{{"tolerancia_dias", 0}, {"aviso_dias", 7}, {"avisos_whatsapp", true}}));
    }

    void auditoriaConYSinEntidad()
    {
        Fixture f;
        // A raw JSON body exercises the client's own text parsing, including nested "cambios".
        const QByteArray respuesta
            = R"({"data": [{"id": "c1", "accion": "ingreso_manual", "entidad": "ingreso", "cambios": {"nota": "x"},
                 "user_nombre": "Lucía", "sujeto_nombre": "Ana Paz", "created_at": "2026-03-10T12:05:00Z"}],
                 "current_page": 1, "last_page": 2, "total": 31})";
        f.server.always("GET", "/gimnasio/auditoria", ScriptedReply::raw(200, respuesta, "application/json"));
        const auto todo = runTask(f.repo.auditoria(std::nullopt, 1));
        // Without an entity filter, only the page number is sent.
        f.unico("GET", "/gimnasio/auditoria", "page=1");
        QCOMPARE(todo.data.size(), qsizetype(1));
        QCOMPARE(todo.data[0].accion, QStringLiteral("ingreso_manual"));
        QCOMPARE(todo.lastPage, 2);
        runTask(f.repo.auditoria(QStringLiteral("tablet"), 2));
        // With an entity, it follows the page number in the query.
        f.unico("GET", "/gimnasio/auditoria", "page=2&entidad=tablet");
    }
};

static RegisterTest<TestIngresosLog> registro;

#include "test_ingresos_log.moc"
