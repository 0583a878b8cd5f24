// The member calls as the server sees them (method, path, query, body) and
// replies turned into models: the list and its search, the form's body with
// and without the medical record, the change history in the server's order,
// and failures worded by the inline-fields rule.

#include "socios_fixture.h"

#include "core/network/api_error.h"
#include "core/network/validation_errors.h"
#include "support/test_registry.h"

#include <QtTest>

namespace {

// Builds an entry whose text fields hold the cases the body must normalize: a name padded with
// spaces, a phone of only spaces, a discount " 15 " with spaces, a two-line note and activo false.
// Fields not set here are the ones the expected body below sends as null.
SocioFormEntrada entradaCompleta()
{
    SocioFormEntrada e;
    e.nombre = QStringLiteral("  Ana Paz ");
    e.dni = QStringLiteral("30111222");
    e.telefono = QStringLiteral("   ");
    e.email = QStringLiteral("ana@paz.com");
    e.observaciones = QStringLiteral("Viene\ncon la hermana");
    e.contactoEmergenciaVinculo = QStringLiteral("Madre");
    e.descuento = QStringLiteral(" 15 ");
    e.fechaNacimiento = QDate(1990, 4, 9);
    e.activo = false;
    return e;
}

// These are the nine medical keys. The update test checks that each one is in the body when the
// entry has a medical record, and the create test's expected body has none of them.
const QStringList kMedicas{"grupo_sanguineo", "obra_social",         "numero_afiliado",
                           "alergias",        "condiciones_medicas", "medicacion",
                           "lesiones",        "restricciones",       "observaciones_medicas"};

}  // namespace

class TestSociosRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Empty or blank text sends only page=1. Other text is trimmed and percent-encoded, so "
    // martínez +1 " becomes search=mart%C3%ADnez%20%2B1: the accented letter goes as its UTF-8
    // bytes and the plus sign is escaped, not left to read as a space.
    void listarPideLaPrimeraPaginaYBuscaSoloConTexto_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("query");
        QTest::newRow("vacia") << ""
                               << "page=1";
        QTest::newRow("solo espacios") << "   "
                                       << "page=1";
        QTest::newRow("recortada y codificada") << "  martínez +1 "
                                                << "page=1&search=mart%C3%ADnez%20%2B1";
    }
    void listarPideLaPrimeraPaginaYBuscaSoloConTexto()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, query);
        SociosRepoFixture f;
        f.server.enqueue("GET", "/gimnasio/socios",
                         ScriptedReply::json(200, paginaDe({socioJson("s1", "Ana"), socioJson("s2", "Bruno")})));
        // listar asks for page 1 whatever the search. The two scripted members come back in the
        // order the server sent them.
        const auto pagina = runTask(f.repo.listar(busqueda));
        QCOMPARE(pagina.data.size(), qsizetype(2));
        QCOMPARE(pagina.data[1].nombre, QStringLiteral("Bruno"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios"));
        QCOMPARE(r.query, query);
    }

    void verCodificaElIdComoUnSegmento()
    {
        SociosRepoFixture f;
        // The id "a/b" must travel as one path segment. The slash goes as %2F, so the route is
        // scripted with the escaped form and apiPath keeps it escaped.
        f.server.enqueue("GET", "/gimnasio/socios/a%2Fb", ScriptedReply::json(200, socioJson("a/b", "Ana")));
        QCOMPARE(runTask(f.repo.ver(QStringLiteral("a/b"))).id, QStringLiteral("a/b"));
        QCOMPARE(f.server.requests().at(0).apiPath(), QStringLiteral("/gimnasio/socios/a%2Fb"));
    }

    void crearSinFichaMedicaNoMandaSusClaves()
    {
        SociosRepoFixture f;
        f.server.enqueue("POST", "/gimnasio/socios", ScriptedReply::json(201, socioJson("s9", "Ana Paz")));
        // borradorDeSocio turns the form entry into the draft that crear sends as JSON.
        const SocioModel creado = runTask(f.repo.crear(borradorDeSocio(entradaCompleta())));
        QCOMPARE(creado.id, QStringLiteral("s9"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        // Traced from entradaCompleta: "  Ana Paz " is trimmed to "Ana Paz" and the blank phone
        // goes as null. Unset fields are sent as null rather than left out, " 15 " becomes the
        // integer 15, the date goes as yyyy-MM-dd, and activo false is kept. Comparing whole
        // objects means any extra key, such as a medical one, fails.
        const QJsonObject esperado{
            {"nombre", "Ana Paz"},
            {"dni", "30111222"},
            {"sexo", QJsonValue::Null},
            {"telefono", QJsonValue::Null},
            {"email", "ana@paz.com"},
            {"direccion", QJsonValue::Null},
            {"observaciones", "Viene\ncon la hermana"},
            {"contacto_emergencia_nombre", QJsonValue::Null},
            {"contacto_emergencia_telefono", QJsonValue::Null},
            {"contacto_emergencia_vinculo", "Madre"},
            {"fecha_nacimiento", "1990-04-09"},
            {"activo", false},
            {"porcentaje_descuento", 15},
        };
        QCOMPARE(r.json().toObject(), esperado);
    }

    void actualizarConFichaMedicaMandaTodasSusClaves()
    {
        SociosRepoFixture f;
        f.server.enqueue("PUT", "/gimnasio/socios/s1", ScriptedReply::json(200, socioJson("s1", "Ana Paz")));
        SocioFormEntrada e = entradaCompleta();
        SocioFormEntrada::Medica m;
        // Indices 3 and 8 land on alergias and observaciones_medicas, the fourth and ninth entries
        // of kMedicas. The other seven entries stay empty.
        m.medicos[3] = QStringLiteral(" Penicilina ");
        m.medicos[8] = QStringLiteral("Rodilla\noperada");
        m.aptoMedicoVence = QDate(2027, 1, 31);
        m.consentimientoSalud = true;
        e.medica = m;
        runTask(f.repo.actualizar(QStringLiteral("s1"), borradorDeSocio(e)));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios/s1"));
        const QJsonObject body = r.json().toObject();
        // Every medical key is sent, even the empty ones, which go as null like grupo_sanguineo
        // below.
        for (const QString& clave : kMedicas) QVERIFY2(body.contains(clave), qPrintable(clave));
        // " Penicilina " arrives trimmed, while the newline inside observaciones_medicas is kept.
        QCOMPARE(body.value("alergias"), QJsonValue("Penicilina"));
        QCOMPARE(body.value("observaciones_medicas"), QJsonValue("Rodilla\noperada"));
        QCOMPARE(body.value("grupo_sanguineo"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("apto_medico_vence"), QJsonValue("2027-01-31"));
        QCOMPARE(body.value("consentimiento_salud"), QJsonValue(true));
        // There are 13 keys of the plain body, 9 medical keys, and apto_medico_vence plus
        // consentimiento_salud: 24 in all, so nothing else is sent.
        QCOMPARE(body.size(), 13 + 9 + 2);
    }

    void descuentoQueNoEsEnteroVaComoCero_data()
    {
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<int>("enviado");
        // Anything that is not a whole number after trimming goes as 0: letters, empty text, or
        // "10,5" with a decimal comma. " 20 " trims to 20.
        QTest::newRow("letras") << "diez" << 0;
        QTest::newRow("vacio") << "" << 0;
        QTest::newRow("decimal") << "10,5" << 0;
        QTest::newRow("cero") << "0" << 0;
        QTest::newRow("entero con espacios") << " 20 " << 20;
    }
    void descuentoQueNoEsEnteroVaComoCero()
    {
        QFETCH(QString, descuento);
        QFETCH(int, enviado);
        SocioFormEntrada e;
        e.nombre = QStringLiteral("Ana");
        e.descuento = descuento;
        // cuerpo is called directly, with no server. With only a name set, the same body shows
        // fecha_nacimiento as null and activo true by default.
        const QJsonObject body = SociosApiService::cuerpo(borradorDeSocio(e));
        QCOMPARE(body.value("porcentaje_descuento"), QJsonValue(enviado));
        QCOMPARE(body.value("fecha_nacimiento"), QJsonValue(QJsonValue::Null));
        QVERIFY(body.value("activo").toBool());
    }

    void fechaConAnioDeMenosDeCuatroCifras()
    {
        SocioFormEntrada e;
        e.fechaNacimiento = QDate(999, 2, 3);
        // Year 999 comes out with three digits, "999-02-03", not padded to four.
        QCOMPARE(SociosApiService::cuerpo(borradorDeSocio(e)).value("fecha_nacimiento"), QJsonValue("999-02-03"));
    }

    void historialKeepsTheServersOrder()
    {
        SociosRepoFixture f;
        // The reply is written as raw bytes because a QJsonObject keeps its keys sorted. That
        // would hide whether cambios keeps the server's order: telefono, nombre, dni.
        const QByteArray respuesta = R"({"data":[
            {"id":"h2","accion":"actualizado","entidad":"socio","user_nombre":"Martín Gómez","sujeto_nombre":"Ana",
             "created_at":"2026-03-05T13:00:00Z",
             "cambios":{"telefono":{"antes":"1","despues":"2"},"nombre":{"antes":"A","despues":"B"},"dni":{"antes":"3","despues":"4"}}},
            {"id":"h1","accion":"creado","entidad":"socio","user_nombre":null,"sujeto_nombre":"Ana",
             "created_at":"2026-03-01T13:00:00Z","cambios":{}}
            ],"current_page":1,"last_page":2,"total":31})";
        f.server.enqueue("GET", "/gimnasio/socios/s1/historial",
                         ScriptedReply::raw(200, respuesta, "application/json"));
        const auto pagina = runTask(f.repo.historial(QStringLiteral("s1")));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios/s1/historial"));
        // historial also asks for page=1 only.
        QCOMPARE(r.query, QStringLiteral("page=1"));
        // lastPage comes from last_page: 2 here, though this reply holds a single page of items.
        QCOMPARE(pagina.lastPage, 2);
        QCOMPARE(pagina.data.size(), qsizetype(2));
        QStringList claves;
        for (const auto& [clave, valor] : pagina.data[0].cambios) claves << clave;
        QCOMPARE(claves, (QStringList{"telefono", "nombre", "dni"}));
        QCOMPARE(pagina.data[0].userNombre, QStringLiteral("Martín Gómez"));
        // A null user_nombre leaves userNombre empty, so it tests false rather than holding an
        // empty string.
        QVERIFY(!pagina.data[1].userNombre);
    }

    void fallosPorLaReglaDeCamposEnLinea()
    {
        SociosRepoFixture f;
        f.server.enqueue(
            "POST", "/gimnasio/socios",
            ScriptedReply::json(422,
                                QJsonObject{
                                    {"message", "Revisá los datos del socio."},
                                    {"errors",
                                     QJsonObject{{"dni", QJsonArray{"Ya hay un socio con ese DNI."}},
                                                 {"consentimiento_salud", QJsonArray{"Falta la autorización."}}}},
                                }));
        // Runs a create and turns whatever it throws into ValidationErrors through erroresEnLinea.
        // An empty result means nothing was thrown.
        const auto fallo = [&]() -> ValidationErrors {
            try {
                // An empty draft is enough here because the reply is scripted whatever the body
                // says.
                runTask(f.repo.crear(SocioBorrador{}));
            } catch (const std::exception& e) {
                return erroresEnLinea(e);
            }
            return {};
        };
        // From the 422 reply, "message" becomes the overall text and each "errors" array gives its
        // field's text.
        const ValidationErrors conRespuesta = fallo();
        QCOMPARE(conRespuesta.message, QStringLiteral("Revisá los datos del socio."));
        QCOMPARE(conRespuesta.forField("dni"), QStringLiteral("Ya hay un socio con ese DNI."));
        QCOMPARE(conRespuesta.forField("consentimiento_salud"), QStringLiteral("Falta la autorización."));
        // Qt resends a request once on a closed connection: every try drops.
        f.server.setFallback(ScriptedReply::drop());
        // A dropped connection blames no field: errors stay empty and the message is the fixed
        // connection text.
        const ValidationErrors sinRespuesta = fallo();
        QVERIFY(sinRespuesta.errors.isEmpty());
        QCOMPARE(sinRespuesta.message, QStringLiteral("No se pudo conectar. Revisá tu conexión."));
        // Any other failure keeps its own text and names no field.
        const ValidationErrors otro = erroresEnLinea(ParseError(QStringLiteral("Respuesta inválida del servidor.")));
        QVERIFY(otro.errors.isEmpty());
        QCOMPARE(otro.message, QStringLiteral("Respuesta inválida del servidor."));
    }
};

static RegisterTest<TestSociosRepository> registerTestSociosRepository;
#include "test_socios_repository.moc"
