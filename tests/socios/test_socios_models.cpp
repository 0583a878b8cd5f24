// The member records and their display rules: defaults of the three models,
// dates as the gym side shows them, the balance line, the avatar letter, and
// the description of a change-history entry.

#include "core/formato.h"
#include "core/network/api_error.h"
#include "core/network/json_ordenado.h"
#include "models/detalle_de_cambio.h"
#include "models/socio_model.h"
#include "screens/socios/socios_formato.h"
#include "support/test_registry.h"

#include <QtTest>

namespace {
// Parses a history entry with json::leerOrdenado, which keeps the key order of the JSON. The
// change description depends on that order: in the "orden del servidor" row, telefono comes before
// nombre.
SocioCambioModel entrada(const QByteArray& json)
{
    return SocioCambioModel::fromJson(json::leerOrdenado(json));
}
}  // namespace

class TestSociosModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Missing keys and keys set to null must give the same defaults, so both rows feed the same
    // checks.
    void socioConLoMinimoTomaLosValoresPorDefecto_data()
    {
        QTest::addColumn<QJsonObject>("json");
        const QJsonObject minimo{{"id", "s1"}, {"nombre", "Ana"}, {"dni", "30111222"}};
        QJsonObject nulos = minimo;
        for (const char* k : {"activo", "alerta_salud", "apto_vencido", "porcentaje_descuento",
                              "saldo_cuenta_corriente", "consentimiento_salud_at", "telefono", "email", "direccion",
                              "fecha_nacimiento", "sexo", "contacto_emergencia_nombre", "contacto_emergencia_telefono",
                              "contacto_emergencia_vinculo", "observaciones", "apto_medico_vence", "medicos"})
            nulos.insert(QLatin1String(k), QJsonValue::Null);
        QTest::newRow("ausentes") << minimo;
        QTest::newRow("nulos") << nulos;
    }
    void socioConLoMinimoTomaLosValoresPorDefecto()
    {
        QFETCH(QJsonObject, json);
        const SocioModel s = SocioModel::fromJson(json);
        QCOMPARE(s.id, QStringLiteral("s1"));
        // A member is active by default, while the two alert flags default to false and both
        // amounts default to 0.
        QVERIFY(s.activo);
        QVERIFY(!s.alertaSalud);
        QVERIFY(!s.aptoVencido);
        QCOMPARE(s.porcentajeDescuento, qint64(0));
        QCOMPARE(s.saldoCuentaCorriente, qint64(0));
        for (const auto* v : {&s.consentimientoSaludAt, &s.telefono, &s.email, &s.direccion, &s.fechaNacimiento,
                              &s.sexo, &s.contactoEmergenciaNombre, &s.contactoEmergenciaTelefono,
                              &s.contactoEmergenciaVinculo, &s.observaciones, &s.aptoMedicoVence})
            QVERIFY(!v->has_value());
        QVERIFY(!s.medicos);
    }

    void socioCompletoYFichaMedicaConNulos()
    {
        // The numeric id 7 is read back as the string "7", so ids may arrive as numbers or as
        // strings.
        const SocioModel s = SocioModel::fromJson(QJsonObject{
            {"id", 7},
            {"nombre", "Sofía Romero"},
            {"dni", "38111222"},
            {"activo", false},
            {"alerta_salud", true},
            {"apto_vencido", true},
            {"porcentaje_descuento", 15},
            {"saldo_cuenta_corriente", 250},
            {"fecha_nacimiento", "1990-04-09"},
            {"medicos", QJsonObject{{"alergias", "Penicilina"}, {"obra_social", QJsonValue::Null}}},
        });
        QCOMPARE(s.id, QStringLiteral("7"));
        QVERIFY(!s.activo && s.alertaSalud && s.aptoVencido);
        QCOMPARE(s.porcentajeDescuento, qint64(15));
        QCOMPARE(s.saldoCuentaCorriente, qint64(250));
        QCOMPARE(s.fechaNacimiento, QStringLiteral("1990-04-09"));
        QVERIFY(s.medicos);
        QCOMPARE(s.medicos->alergias, QStringLiteral("Penicilina"));
        // A null key inside medicos and a missing key both give an empty optional.
        QVERIFY(!s.medicos->obraSocial);
        QVERIFY(!s.medicos->grupoSanguineo);
        // The medical record has nine fields in all.
        QCOMPARE(SocioMedicosModel::campos().size(), qsizetype(9));
    }

    // Each row breaks one rule: dni missing, nombre missing, a discount with decimals, or medicos
    // that is not an object. fromJson must throw ParseError for every one.
    void socioInvalidoFalla_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("sin dni") << QJsonObject{{"id", "s1"}, {"nombre", "Ana"}};
        QTest::newRow("sin nombre") << QJsonObject{{"id", "s1"}, {"dni", "1"}};
        QTest::newRow("descuento con decimales")
            << QJsonObject{{"id", "s1"}, {"nombre", "Ana"}, {"dni", "1"}, {"porcentaje_descuento", 2.5}};
        QTest::newRow("medicos no es objeto")
            << QJsonObject{{"id", "s1"}, {"nombre", "Ana"}, {"dni", "1"}, {"medicos", "x"}};
    }
    void socioInvalidoFalla()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, SocioModel::fromJson(json));
    }

    void cambioConCambiosNuloEsVacioYFechaLocal()
    {
        const SocioCambioModel c = entrada(R"({"accion":"creado","entidad":"socio","cambios":null,
            "user_nombre":null,"sujeto_nombre":"Ana","created_at":"2026-03-05T13:00:00Z"})");
        // A null cambios gives an empty change list, and a null user_nombre gives an empty
        // optional.
        QVERIFY(c.cambios.isEmpty());
        QVERIFY(!c.userNombre);
        QCOMPARE(c.sujetoNombre, QStringLiteral("Ana"));
        // The UTC timestamp is converted to local time, and it still stands for the same instant.
        QCOMPARE(c.createdAt->toUTC(), QDateTime(QDate(2026, 3, 5), QTime(13, 0), Qt::UTC));
        QCOMPARE(c.createdAt->timeSpec(), Qt::LocalTime);
        // A cambios array of numbers is rejected, and so is an entry that has no accion.
        QVERIFY_THROWS_EXCEPTION(ParseError, entrada(R"({"accion":"x","entidad":"y","cambios":[1]})"));
        QVERIFY_THROWS_EXCEPTION(ParseError, entrada(R"({"entidad":"y"})"));
    }

    // Only a full year-month-day prefix is turned into day/month/year; a trailing time is ignored,
    // while a day without its leading zero, an empty string and a null all give an empty string.
    void fechaDeSocio_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("nulo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("fecha") << "2026-03-05" << false << "05/03/2026";
        QTest::newRow("con hora") << "2026-03-05T10:00:00" << false << "05/03/2026";
        QTest::newRow("corta") << "2026-03-5" << false << "";
        QTest::newRow("vacia") << "" << false << "";
        QTest::newRow("nula") << "" << true << "";
    }
    void fechaDeSocio()
    {
        QFETCH(QString, texto);
        QFETCH(bool, nulo);
        QFETCH(QString, esperado);
        QCOMPARE(::fechaDeSocio(nulo ? std::nullopt : std::optional<QString>(texto)), esperado);
    }

    // Balances are in cents: 1 becomes "$0.01" and 1234550 becomes "$12345.50", with no thousands
    // separator. Zero and negative balances both read "Sin deuda".
    void saldoYLetraDelAvatar_data()
    {
        QTest::addColumn<qint64>("saldo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << qint64(0) << "Sin deuda";
        QTest::newRow("a favor") << qint64(-500) << "Sin deuda";
        QTest::newRow("un centavo") << qint64(1) << "Debe $0.01";
        QTest::newRow("grande") << qint64(1234550) << "Debe $12345.50";
    }
    void saldoYLetraDelAvatar()
    {
        QFETCH(qint64, saldo);
        QFETCH(QString, texto);
        QCOMPARE(socios_ui::textoSaldo(saldo), texto);
    }

    // The initial is the first non-space character in upper case, with accents kept; an empty or
    // blank name gives "?".
    void letraDelAvatar()
    {
        QCOMPARE(socios_ui::inicialDeSocio(QStringLiteral("valentina López")), QStringLiteral("V"));
        QCOMPARE(socios_ui::inicialDeSocio(QStringLiteral("  ángel")), QStringLiteral("Á"));
        QCOMPARE(socios_ui::inicialDeSocio(QString()), QStringLiteral("?"));
        QCOMPARE(socios_ui::inicialDeSocio(QStringLiteral("   ")), QStringLiteral("?"));
    }

    void detalleDeCambio_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("texto");
        // Builds each row's entry JSON from the action, the entity and the raw cambios text;
        // cambios may be null or any JSON value.
        const auto fila = [](const char* nombre, const QByteArray& accion, const QByteArray& entidad,
                             const QByteArray& cambios, const char* texto) {
            QTest::newRow(nombre) << QByteArray("{\"accion\":\"" + accion + "\",\"entidad\":\"" + entidad
                                                + "\",\"cambios\":" + cambios + "}")
                                  << QString::fromUtf8(texto);
        };
        fila("creado ficha", "creado", "ficha", "{}", "Creó la ficha");
        // Assigning a membership gives a fixed text, whatever values the change carries.
        fila("creado membresia", "creado", "membresia", R"({"precio":1000})", "Asignó un servicio");
        fila("creado servicio", "creado", "servicio", "{}", "Creó el servicio");
        fila("creado articulo", "creado", "articulo", "{}", "Creó el artículo");
        fila("creado empleado", "creado", "empleado", "{}", "Creó el empleado");
        fila("creado tablet", "creado", "tablet", "{}", "Activó el modo ingreso");
        fila("creado configuracion", "creado", "configuracion", "{}", "Configuró los ingresos");
        fila("creado otro", "creado", "socio", "{}", "Creó el socio");
        // Deletion gives a fixed text even when cambios is null.
        fila("eliminado", "eliminado", "socio", "null", "Lo eliminó");
        // An annulled sale quotes its number and its reason from cambios.
        fila("anulada", "anulada", "venta", R"({"numero":42,"motivo":"Error de carga"})",
             "Anuló la venta #42: Error de carga");
        fila("desactivada", "desactivada", "tablet", "{}", "Desactivó el modo ingreso");
        // A manual entry appends the note after a colon only when a note is present.
        fila("ingreso manual", "ingreso_manual", "ingreso", "{}", "Lo dejó pasar a mano");
        fila("ingreso manual con nota", "ingreso_manual", "ingreso", R"({"nota":"Olvidó el DNI"})",
             "Lo dejó pasar a mano: Olvidó el DNI");
        // The lines follow the order of the keys in the JSON: telefono comes first, although it
        // would sort after nombre.
        fila(
            "orden del servidor", "actualizado", "socio",
            R"({"telefono":{"antes":"11 4000-2000","despues":"11 4000-3000"},"nombre":{"antes":"Ana","despues":"Ana Paz"}})",
            "Teléfono: 11 4000-2000 → 11 4000-3000\nNombre: Ana → Ana Paz");
        // The sale price is in cents, so 150 prints as "$1.50".
        fila("precio", "actualizado", "articulo", R"({"precio_venta":{"antes":150,"despues":160}})",
             "Precio de venta: $1.50 → $1.60");
        // Booleans print as Sí or No, and a null or missing before value prints as "(vacío)".
        fila(
            "si y no, vacio", "actualizado", "socio",
            R"({"activo":{"antes":true,"despues":false},"email":{"antes":null,"despues":"a@b.com"},"sexo":{"despues":"F"}})",
            "Activo: Sí → No\nEmail: (vacío) → a@b.com\nSexo: (vacío) → F");
        // A change marked sensitive hides its values behind "se modificó", while dates are shown
        // exactly as sent, without reformatting.
        fila("sensible", "actualizado", "ficha",
             R"({"alergias":{"sensible":true},"apto_medico_vence":{"antes":"2025-01-01","despues":"2026-01-01"}})",
             "Alergias: se modificó\nVencimiento del apto: 2025-01-01 → 2026-01-01");
        // Added permissions are joined with ", ", an empty removed list prints nothing, and role
        // shows as Rol.
        fila(
            "permisos", "actualizado", "empleado",
            R"({"permisos":{"agregados":["Ver reportes","Abrir caja"],"quitados":[]},"role":{"antes":"cajero","despues":"encargado"}})",
            "Permisos agregados: Ver reportes, Abrir caja\nRol: cajero → encargado");
        fila("permisos quitados", "actualizado", "empleado", R"({"permisos":{"agregados":[],"quitados":["Vender"]}})",
             "Permisos quitados: Vender");
        // An unknown key with a plain value prints as the raw key and value, while known keys get
        // their labels.
        fila("valor simple y clave desconocida", "actualizado", "socio",
             R"({"origen":"importación","porcentaje_descuento":{"antes":0,"despues":10}})",
             "origen: importación\nDescuento (%): 0 → 10");
    }
    void detalleDeCambio()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, texto);
        QCOMPARE(::detalleDeCambio(entrada(json)), texto);
    }
};

static RegisterTest<TestSociosModels> registerTestSociosModels;
#include "test_socios_models.moc"
