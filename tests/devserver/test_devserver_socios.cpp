// korvale-devserver, gym side: members (search, medical record, history),
// services and memberships (sale, freeze, unfreeze, cancel).
#include "devserver_client.h"

#include <QUrlQuery>

using namespace devserver_test;

namespace {

QString query(const QString& path, const QString& key, const QString& value)
{
    QUrlQuery q;
    q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

}  // namespace

// All slots share one server started in initTestCase, and QtTest runs them in declaration order,
// so members, services and memberships created by an earlier slot are still there for later ones;
// that is why counts are checked as lower bounds or as differences against a value read just
// before.
class TestDevServerSocios : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void searchIgnoresCaseAndAccents_data();
    void searchIgnoresCaseAndAccents();
    void seedCoversEveryKindOfMember();
    void memberIsAlsoACustomer();
    void medicalRecordOnlyWithItsPermission();
    void invalidMemberAnswers422_data();
    void invalidMemberAnswers422();
    void historyRecordsEachChangeAndHidesMedicalValues();
    void servicesListAndOwnerOnlyChanges();
    void membershipSaleIsIdempotentAndReachesSalesAndCash();
    void saleRefusesAnInactiveService();
    void freezeUnfreezeAndCancel();

private:
    // Finds a member by searching its name as the owner and fetching the first hit's detail with
    // the given token, or with the owner's when the token is empty; if the search finds nobody the
    // id is empty and the detail request no longer names a member.
    QJsonObject socio(const QString& nombre, const QString& token = {});
    // Looks a service up by exact name among all services, inactive ones included, and returns an
    // empty object when none matches.
    QJsonObject servicio(const QString& nombre);

    // Owned by the test object; the server lives from initTestCase until the test object is
    // destroyed.
    std::unique_ptr<ServerProcess> server_;
    Client client_;
    // Owner's token; the slots below show it passing every check that the employee's token fails
    // with 403.
    QString owner_;
    QString employee_;  // "modificar_socios" and "ingresar_ventas", not "ver_ficha_medica"
};

void TestDevServerSocios::initTestCase()
{
    server_ = std::make_unique<ServerProcess>();
    // A missing base URL means the server did not start; its start line is printed as the failure
    // message.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    employee_ = client_.tokenOf(kEmployee);
    // Every later slot authenticates with one of these tokens, so an empty one would make each
    // request fail for an unrelated reason.
    QVERIFY(!owner_.isEmpty() && !employee_.isEmpty());
}

QJsonObject TestDevServerSocios::socio(const QString& nombre, const QString& token)
{
    // The search always runs as the owner, so finding the member never depends on the permissions
    // of the token being tested.
    const Reply list = client_.get(query(QStringLiteral("/gimnasio/socios"), QStringLiteral("search"), nombre), owner_);
    // Takes the first row of the paged result; callers pass names that match a single seeded
    // member.
    const QString id = list.json()[QLatin1String("data")][0][QLatin1String("id")].toString();
    // The detail is fetched with the caller's token so that permission-dependent fields, such as
    // the medical record, follow that token.
    return client_.get(QStringLiteral("/gimnasio/socios/") + id, token.isEmpty() ? owner_ : token).json();
}

QJsonObject TestDevServerSocios::servicio(const QString& nombre)
{
    const Reply list = client_.get(QStringLiteral("/gimnasio/servicios?todos=1"), owner_);
    // Returns on the first exact match; the comparison is case- and accent-sensitive, unlike the
    // member search.
    for (const QJsonValue& s : list.array())
        if (s[QLatin1String("nombre")].toString() == nombre) return s.toObject();
    // An empty object makes a later id lookup undefined, so the caller's request fails visibly.
    return {};
}

void TestDevServerSocios::searchIgnoresCaseAndAccents_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("total");  // -1: more than 30
    QTest::newRow("no accent typed") << QStringLiteral("martinez") << QStringLiteral("Santiago Martínez") << 1;
    QTest::newRow("capitals with accent") << QStringLiteral("ÁLVAREZ") << QStringLiteral("Martina Álvarez") << 1;
    QTest::newRow("accent typed, none stored") << QStringLiteral("Sofía romero") << QStringLiteral("Sofía Romero") << 1;
    // A DNI search finds the member by document number alone.
    QTest::newRow("DNI") << QStringLiteral("40123456") << QStringLiteral("Sofía Romero") << 1;
    // The dots are dropped before matching, so the dotted and plain forms find the same member.
    QTest::newRow("DNI with dots") << QStringLiteral("40.123.456") << QStringLiteral("Sofía Romero") << 1;
    QTest::newRow("part of a name") << QStringLiteral("nuñ") << QStringLiteral("Maximiliano Núñez") << 1;
    // An empty expected name skips the first-row check and only the total is compared.
    QTest::newRow("nobody") << QStringLiteral("zzz") << QString() << 0;
    // The percent sign must match literally, not as a wildcard; the query helper encodes it so it
    // reaches the server intact.
    QTest::newRow("a pattern character is text") << QStringLiteral("%") << QString() << 0;
    // A search made only of spaces acts as no filter, hence the lower bound instead of an exact
    // count.
    QTest::newRow("blank lists everyone") << QStringLiteral("   ") << QString() << -1;
}

void TestDevServerSocios::searchIgnoresCaseAndAccents()
{
    QFETCH(QString, search);
    QFETCH(QString, first);
    QFETCH(int, total);
    const Reply reply
        = client_.get(query(QStringLiteral("/gimnasio/socios"), QStringLiteral("search"), search), owner_);
    QCOMPARE(reply.status, 200);
    const QJsonObject page = reply.json();
    // The -1 sentinel switches from an exact count to a lower bound.
    if (total < 0) QVERIFY(page[QLatin1String("total")].toInt() > 30);
    else QCOMPARE(page[QLatin1String("total")].toInt(), total);
    if (!first.isEmpty()) QCOMPARE(page[QLatin1String("data")][0][QLatin1String("nombre")].toString(), first);
    // Every search starts on the first page whatever the filter.
    QCOMPARE(page[QLatin1String("current_page")].toInt(), 1);
}

void TestDevServerSocios::seedCoversEveryKindOfMember()
{
    // per_page=100 is meant to bring every member onto one page, so the counts below cover the
    // whole list.
    const QJsonArray socios
        = client_.get(QStringLiteral("/gimnasio/socios?per_page=100"), owner_).json()[QLatin1String("data")].toArray();
    // A lower bound because other slots add members to the same server.
    QVERIFY(socios.size() >= 38);
    int inactivos = 0, alertas = 0, aptos = 0, deudas = 0;
    for (const QJsonValue& s : socios) {
        // Each boolean adds 0 or 1, so these sums count members with the flag set.
        inactivos += !s[QLatin1String("activo")].toBool();
        alertas += s[QLatin1String("alerta_salud")].toBool();
        aptos += s[QLatin1String("apto_vencido")].toBool();
        // Only a positive balance counts as a debt; zero or a credit does not.
        deudas += s[QLatin1String("saldo_cuenta_corriente")].toInteger() > 0;
        QVERIFY(!s.toObject().contains(QLatin1String("medicos")));  // not in the list
    }
    QVERIFY(inactivos >= 2 && alertas >= 3 && aptos >= 3 && deudas >= 2);

    // Memberships in every state the client tells apart.
    QSet<QString> estados;
    // One request per member, so this loop costs as many calls as there are members.
    for (const QJsonValue& s : socios) {
        const QJsonArray membresias = client_
                                          .get(QStringLiteral("/gimnasio/socios/") + s[QLatin1String("id")].toString()
                                                   + QStringLiteral("/membresias"),
                                               owner_)
                                          .array();
        for (const QJsonValue& m : membresias) {
            const bool vigente = m[QLatin1String("vigente")].toBool();
            const int dias = m[QLatin1String("dias_restantes")].toInt();
            // The order of the tests decides the label: cancelled wins over frozen, and both over
            // the date checks; an inactive membership with 3 days left is pending (not yet
            // started), while one with -2 is expired.
            if (m[QLatin1String("estado")].toString() == QLatin1String("cancelada"))
                estados << QStringLiteral("cancelada");
            else if (!m[QLatin1String("congelada_desde")].isNull()) estados << QStringLiteral("congelada");
            else if (!vigente && dias >= 0) estados << QStringLiteral("pendiente");
            else if (!vigente) estados << QStringLiteral("vencida");
            else if (dias == 0) estados << QStringLiteral("vence hoy");
            else estados << QStringLiteral("vigente");
        }
    }
    // The set removes repeats, so six means each of the six labels appeared at least once.
    QCOMPARE(estados.size(), 6);
}

void TestDevServerSocios::memberIsAlsoACustomer()
{
    const QJsonObject s = socio(QStringLiteral("Valentina López"));
    // The member's id is used unchanged as the customer id: both endpoints read the same record.
    const Reply cliente = client_.get(QStringLiteral("/clientes/") + s[QLatin1String("id")].toString(), owner_);
    QCOMPARE(cliente.status, 200);
    QCOMPARE(cliente.json()[QLatin1String("nombre")].toString(), QStringLiteral("Valentina López"));
    QCOMPARE(cliente.json()[QLatin1String("dni_cuit")].toString(), s[QLatin1String("dni")].toString());
    // The seeded 10 % discount is also what the membership sale slot relies on.
    QCOMPARE(cliente.json()[QLatin1String("porcentaje_descuento")].toInt(), 10);

    // A new member appears in the point of sale's customer search, and edits follow.
    const Reply creado = client_.post(QStringLiteral("/gimnasio/socios"),
                                      {{QStringLiteral("nombre"), QStringLiteral("Renata Iglesias")},
                                       {QStringLiteral("dni"), QStringLiteral("46111222")},
                                       {QStringLiteral("telefono"), QStringLiteral("11 5000-1111")}},
                                      employee_);
    QCOMPARE(creado.status, 201);
    const QString id = creado.json()[QLatin1String("id")].toString();
    // A partial body: only the discount changes, the other fields stay as created.
    QCOMPARE(
        client_.put(QStringLiteral("/gimnasio/socios/") + id, {{QStringLiteral("porcentaje_descuento"), 5}}, employee_)
            .status,
        200);
    const QJsonArray clientes
        = client_.get(QStringLiteral("/clientes?search=Iglesias"), employee_).json()[QLatin1String("data")].toArray();
    // Exactly one match assumes no seeded member or earlier slot uses this surname.
    QCOMPARE(clientes.size(), 1);
    QCOMPARE(clientes[0][QLatin1String("id")].toString(), id);
    // The discount edited as a member is visible as a customer, proving both views share one
    // record.
    QCOMPARE(clientes[0][QLatin1String("porcentaje_descuento")].toInt(), 5);
}

void TestDevServerSocios::medicalRecordOnlyWithItsPermission()
{
    const QJsonObject conPermiso = socio(QStringLiteral("Sofía Romero"));
    QCOMPARE(conPermiso[QLatin1String("medicos")][QLatin1String("alergias")].toString(), QStringLiteral("Penicilina"));
    // The consent timestamp is set for a member with medical data.
    QVERIFY(!conPermiso[QLatin1String("consentimiento_salud_at")].toString().isEmpty());
    QVERIFY(conPermiso[QLatin1String("alerta_salud")].toBool());
    const QString id = conPermiso[QLatin1String("id")].toString();

    const Reply sinPermiso = client_.get(QStringLiteral("/gimnasio/socios/") + id, employee_);
    QCOMPARE(sinPermiso.status, 200);
    QVERIFY(!sinPermiso.json().contains(QLatin1String("medicos")));
    // The raw body is searched, so the allergy must be absent from every field, not just from the
    // medical object.
    QVERIFY(!sinPermiso.body.contains("Penicilina"));
    // The health alert flag stays visible without the medical permission, so staff still see that
    // there is something to check.
    QVERIFY(sinPermiso.json()[QLatin1String("alerta_salud")].toBool());

    // Each medical field is tried alone, so a 403 on any one of them is enough to pass only if
    // every one is refused.
    for (const QJsonObject& body : {QJsonObject{{QStringLiteral("alergias"), QStringLiteral("Ninguna")}},
                                    QJsonObject{{QStringLiteral("consentimiento_salud"), false}},
                                    QJsonObject{{QStringLiteral("apto_medico_vence"), QStringLiteral("2030-01-01")}}})
        QCOMPARE(client_.put(QStringLiteral("/gimnasio/socios/") + id, body, employee_).status, 403);
    // Re-read as the owner to confirm a refused request left the allergy unchanged.
    QCOMPARE(socio(QStringLiteral("Sofía Romero"))[QLatin1String("medicos")][QLatin1String("alergias")].toString(),
             QStringLiteral("Penicilina"));
    // The rest of the member is the employee's to change.
    QCOMPARE(client_
                 .put(QStringLiteral("/gimnasio/socios/") + id,
                      {{QStringLiteral("observaciones"), QStringLiteral("Viene con su hermana.")}}, employee_)
                 .status,
             200);
}

void TestDevServerSocios::invalidMemberAnswers422_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    // The body is taken by value, so each row gets its own copy and the shared base is never
    // modified.
    const auto with = [](QJsonObject body, const QString& key, const QJsonValue& value) {
        body.insert(key, value);
        return body;
    };
    const QJsonObject base{{QStringLiteral("nombre"), QStringLiteral("Pablo Quintana")},
                           {QStringLiteral("dni"), QStringLiteral("47000111")}};
    QTest::newRow("no name") << with(base, QStringLiteral("nombre"), QStringLiteral("  ")) << QStringLiteral("nombre");
    // An explicit null DNI, not a missing key, must be refused.
    QTest::newRow("no DNI") << with(base, QStringLiteral("dni"), QJsonValue::Null) << QStringLiteral("dni");
    QTest::newRow("DNI with letters") << with(base, QStringLiteral("dni"), QStringLiteral("40A23456"))
                                      << QStringLiteral("dni");
    // The dotted form of a seeded member's DNI collides with the stored digits, so duplicates are
    // checked after normalising.
    QTest::newRow("DNI of another member")
        << with(base, QStringLiteral("dni"), QStringLiteral("40.123.456")) << QStringLiteral("dni");
    // Medical data without the consent flag is reported against the consent field, not against the
    // medical field itself.
    QTest::newRow("medical data without consent")
        << with(base, QStringLiteral("alergias"), QStringLiteral("Polen")) << QStringLiteral("consentimiento_salud");
    // Two nested edits: an injury plus consent set to false, which must also fail on the consent
    // field.
    QTest::newRow("consent withdrawn, data kept") << with(
        with(base, QStringLiteral("lesiones"), QStringLiteral("Hombro")), QStringLiteral("consentimiento_salud"), false)
                                                  << QStringLiteral("consentimiento_salud");
    QTest::newRow("bad e-mail") << with(base, QStringLiteral("email"), QStringLiteral("pablo@"))
                                << QStringLiteral("email");
    QTest::newRow("discount over 100") << with(base, QStringLiteral("porcentaje_descuento"), 150)
                                       << QStringLiteral("porcentaje_descuento");
    QTest::newRow("birth date in the future")
        << with(base, QStringLiteral("fecha_nacimiento"), QStringLiteral("2999-01-01"))
        << QStringLiteral("fecha_nacimiento");
}

void TestDevServerSocios::invalidMemberAnswers422()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    // The member total is read before and after to prove a refused request creates nothing.
    const int before = client_.get(QStringLiteral("/gimnasio/socios"), owner_).json()[QLatin1String("total")].toInt();
    const Reply reply = client_.post(QStringLiteral("/gimnasio/socios"), body, owner_);
    QCOMPARE(reply.status, 422);
    QVERIFY(!reply.json()[QLatin1String("message")].toString().isEmpty());
    // The failing body is printed so a wrong field name in the errors map is easy to spot.
    QVERIFY2(!reply.json()[QLatin1String("errors")][field][0].toString().isEmpty(), reply.body.constData());
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/socios"), owner_).json()[QLatin1String("total")].toInt(), before);
}

void TestDevServerSocios::historyRecordsEachChangeAndHidesMedicalValues()
{
    const Reply creado = client_.post(QStringLiteral("/gimnasio/socios"),
                                      {{QStringLiteral("nombre"), QStringLiteral("Elena Vidal")},
                                       {QStringLiteral("dni"), QStringLiteral("45999888")},
                                       {QStringLiteral("telefono"), QStringLiteral("11 4000-2000")},
                                       {QStringLiteral("consentimiento_salud"), true},
                                       {QStringLiteral("medicacion"), QStringLiteral("Levotiroxina")}},
                                      owner_);
    QCOMPARE(creado.status, 201);
    const QString id = creado.json()[QLatin1String("id")].toString();
    // The consent timestamp is set by the server at creation.
    QVERIFY(!creado.json()[QLatin1String("consentimiento_salud_at")].toString().isEmpty());
    // The DNI is sent again with its unchanged value so the history can be checked to skip fields
    // that did not change.
    QCOMPARE(client_
                 .put(QStringLiteral("/gimnasio/socios/") + id,
                      {{QStringLiteral("nombre"), QStringLiteral("Elena Vidal Paz")},
                       {QStringLiteral("telefono"), QStringLiteral("11 4000-3000")},
                       {QStringLiteral("dni"), QStringLiteral("45999888")},
                       {QStringLiteral("medicacion"), QStringLiteral("Levotiroxina 50")}},
                      owner_)
                 .status,
             200);

    const QString path = QStringLiteral("/gimnasio/socios/") + id + QStringLiteral("/historial");
    // Reading a member's history needs more than the employee's permissions.
    QCOMPARE(client_.get(path, employee_).status, 403);
    const Reply historial = client_.get(path, owner_);
    QCOMPARE(historial.status, 200);
    // Neither the old nor the new medication may appear anywhere in the history.
    QVERIFY(!historial.body.contains("Levotiroxina"));
    const QJsonArray entries = historial.json()[QLatin1String("data")].toArray();
    // Creation and update each write one member entry and one medical-record entry; newest first
    // gives update record, update member, create record, create member.
    QCOMPARE(entries.size(), 4);  // newest first
    QCOMPARE(entries[0][QLatin1String("entidad")].toString(), QStringLiteral("ficha"));
    // A medical change is logged only as a sensitive marker, with no before or after values.
    QCOMPARE(entries[0][QLatin1String("cambios")].toObject(),
             (QJsonObject{{QStringLiteral("medicacion"), QJsonObject{{QStringLiteral("sensible"), true}}}}));
    QCOMPARE(entries[1][QLatin1String("entidad")].toString(), QStringLiteral("socio"));
    QCOMPARE(entries[1][QLatin1String("accion")].toString(), QStringLiteral("actualizado"));
    QCOMPARE(entries[1][QLatin1String("cambios")][QLatin1String("telefono")].toObject(),
             (QJsonObject{{QStringLiteral("antes"), QStringLiteral("11 4000-2000")},
                          {QStringLiteral("despues"), QStringLiteral("11 4000-3000")}}));
    QVERIFY(!entries[1][QLatin1String("cambios")].toObject().contains(QLatin1String("dni")));  // unchanged
    // The user is the display name of the owner account that made the update.
    QCOMPARE(entries[1][QLatin1String("user_nombre")].toString(), QStringLiteral("Martín Gómez"));
    // The subject name is the member's current name, after the rename.
    QCOMPARE(entries[1][QLatin1String("sujeto_nombre")].toString(), QStringLiteral("Elena Vidal Paz"));
    QCOMPARE(entries[2][QLatin1String("accion")].toString(), QStringLiteral("creado"));
    QCOMPARE(entries[2][QLatin1String("entidad")].toString(), QStringLiteral("ficha"));
    QCOMPARE(entries[3][QLatin1String("entidad")].toString(), QStringLiteral("socio"));
    // The changed fields keep the form's order (name before phone), not the alphabet's.
    const QByteArray raw = historial.body;
    // QJsonObject sorts its keys, so the field order can only be checked in the raw bytes of the
    // reply.
    QVERIFY(raw.indexOf("\"nombre\":{\"antes\"") < raw.indexOf("\"telefono\":{\"antes\""));

    // The gym's change log: owner only, filtered by kind.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/auditoria"), employee_).status, 403);
    // per_page=200 so the filter check covers more than the first page of entries.
    const QJsonArray fichas = client_.get(QStringLiteral("/gimnasio/auditoria?entidad=ficha&per_page=200"), owner_)
                                  .json()[QLatin1String("data")]
                                  .toArray();
    QVERIFY(fichas.size() >= 3);
    // Every returned entry must be a medical-record one; a single other kind fails the filter
    // check.
    for (const QJsonValue& entry : fichas)
        QCOMPARE(entry[QLatin1String("entidad")].toString(), QStringLiteral("ficha"));
}

void TestDevServerSocios::servicesListAndOwnerOnlyChanges()
{
    // Lists names as the employee, who may read services but not change them.
    const auto nombres = [&](const QString& path) {
        QStringList list;
        for (const QJsonValue& s : client_.get(path, employee_).array()) list << s[QLatin1String("nombre")].toString();
        return list;
    };
    // The default list leaves out inactive services; this one is the inactive service used by
    // saleRefusesAnInactiveService.
    QVERIFY(!nombres(QStringLiteral("/gimnasio/servicios")).contains(QStringLiteral("Pase anual")));
    QVERIFY(nombres(QStringLiteral("/gimnasio/servicios?todos=1")).contains(QStringLiteral("Pase anual")));

    const QJsonObject pilates{{QStringLiteral("nombre"), QStringLiteral("Pilates")},
                              {QStringLiteral("precio"), 2500000},
                              {QStringLiteral("duracion_cantidad"), 1},
                              {QStringLiteral("duracion_unidad"), QStringLiteral("meses")},
                              {QStringLiteral("limite_ingresos"), 8},
                              {QStringLiteral("limite_periodo"), QStringLiteral("total")},
                              {QStringLiteral("activo"), true}};
    // The employee is refused even with a valid body, so permissions are checked regardless of
    // content.
    QCOMPARE(client_.post(QStringLiteral("/gimnasio/servicios"), pilates, employee_).status, 403);
    QJsonObject sinNumero = pilates;
    // A period set with no entry limit is invalid and reported on the limit field.
    sinNumero.insert(QStringLiteral("limite_ingresos"), QJsonValue::Null);
    const Reply invalid = client_.post(QStringLiteral("/gimnasio/servicios"), sinNumero, owner_);
    QCOMPARE(invalid.status, 422);
    QVERIFY(invalid.json()[QLatin1String("errors")].toObject().contains(QLatin1String("limite_ingresos")));

    const Reply creado = client_.post(QStringLiteral("/gimnasio/servicios"), pilates, owner_);
    QCOMPARE(creado.status, 201);
    const QString id = creado.json()[QLatin1String("id")].toString();
    QCOMPARE(creado.json()[QLatin1String("limite_ingresos")].toInt(), 8);
    // A second service with the same name is refused.
    QCOMPARE(client_.post(QStringLiteral("/gimnasio/servicios"), pilates, owner_).status, 422);  // same name
    QCOMPARE(client_.put(QStringLiteral("/gimnasio/servicios/") + id, {{QStringLiteral("precio"), 2700000}}, employee_)
                 .status,
             403);
    const Reply editado
        = client_.put(QStringLiteral("/gimnasio/servicios/") + id, {{QStringLiteral("precio"), 2700000}}, owner_);
    QCOMPARE(editado.status, 200);
    QCOMPARE(editado.json()[QLatin1String("precio")].toInteger(), 2700000);
    // Newest first, so the first service entry is the price edit just made.
    const QJsonObject ultimo = client_.get(QStringLiteral("/gimnasio/auditoria?entidad=servicio"), owner_)
                                   .json()[QLatin1String("data")][0]
                                   .toObject();
    QCOMPARE(ultimo[QLatin1String("cambios")][QLatin1String("precio")][QLatin1String("despues")].toInteger(), 2700000);
}

void TestDevServerSocios::membershipSaleIsIdempotentAndReachesSalesAndCash()
{
    // A fresh device id so this slot opens its own cash shift and its totals start from the
    // opening amount.
    const QString device = QStringLiteral("recepcion-") + newId();
    QCOMPARE(client_
                 .post(QStringLiteral("/caja/abrir"),
                       {{QStringLiteral("monto_inicial"), 500000}, {QStringLiteral("device_id"), device}}, employee_)
                 .status,
             201);
    const QJsonObject valentina = socio(QStringLiteral("Valentina López"));  // 10 % discount
    const QString socioId = valentina[QLatin1String("id")].toString();
    const QJsonObject pase = servicio(QStringLiteral("Pase libre mensual"));
    const qint64 precio = pase[QLatin1String("precio")].toInteger();
    // Integer discount rounded half up: a price of 1234 gives (12340 + 50) / 100 = 123 off and a
    // total of 1111; a price of 1235 gives 124 off and also 1111.
    const qint64 total = precio - (precio * 10 + 50) / 100;
    const QString membresias = QStringLiteral("/gimnasio/socios/") + socioId + QStringLiteral("/membresias");
    const int antes = client_.get(membresias, owner_).array().size();
    const qint64 ventasAntes
        = client_.get(QStringLiteral("/ventas"), owner_).json()[QLatin1String("total")].toInteger();

    // The client-generated id lets the server recognise a repeated request.
    const QJsonObject body{{QStringLiteral("id"), newId()},
                           {QStringLiteral("servicio_id"), pase[QLatin1String("id")]},
                           {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                           {QStringLiteral("device_id"), device}};
    const Reply primera = client_.post(membresias, body, employee_);
    QCOMPARE(primera.status, 201);
    // The same body again is answered 200 with the stored membership instead of 201 with a new
    // one.
    const Reply repetida = client_.post(membresias, body, employee_);
    QCOMPARE(repetida.status, 200);
    QCOMPARE(repetida.json(), primera.json());

    const QJsonObject m = primera.json();
    QCOMPARE(m[QLatin1String("id")], body[QLatin1String("id")]);
    QCOMPARE(m[QLatin1String("precio")].toInteger(), total);
    QCOMPARE(m[QLatin1String("servicio_nombre")].toString(), QStringLiteral("Pase libre mensual"));
    // Valentina's pass expires today: the renewal starts tomorrow.
    QVERIFY(!m[QLatin1String("vigente")].toBool());
    // Counted from the server's today, a renewal starting tomorrow still has more than 27 days
    // left.
    QCOMPARE(m[QLatin1String("dias_restantes")].toInt() > 27, true);
    // Only one membership was added despite two posts.
    QCOMPARE(client_.get(membresias, owner_).array().size(), antes + 1);

    // One sale, for the member, with the discount; its cash is in the shift.
    const Reply ventas = client_.get(QStringLiteral("/ventas"), owner_);
    // Exactly one new sale for the two posts.
    QCOMPARE(ventas.json()[QLatin1String("total")].toInteger(), ventasAntes + 1);
    // The newest sale comes first.
    const QJsonObject venta = ventas.json()[QLatin1String("data")][0].toObject();
    QCOMPARE(venta[QLatin1String("total")].toInteger(), total);
    QCOMPARE(venta[QLatin1String("cliente")][QLatin1String("nombre")].toString(), QStringLiteral("Valentina López"));
    const QJsonObject detalle
        = client_.get(QStringLiteral("/ventas/") + venta[QLatin1String("id")].toString(), owner_).json();
    QCOMPARE(detalle[QLatin1String("items")][0][QLatin1String("articulo")][QLatin1String("descripcion")].toString(),
             QStringLiteral("Pase libre mensual"));
    const QJsonObject resumen = client_.get(QStringLiteral("/caja/actual?device_id=") + device, employee_)
                                    .json()[QLatin1String("resumen")]
                                    .toObject();
    QCOMPARE(resumen[QLatin1String("ventas")].toInteger(), total);
    // Cash at hand is the opening amount plus this cash sale, since the shift is new.
    QCOMPARE(resumen[QLatin1String("total_efectivo")].toInteger(), 500000 + total);

    // In the member's history.
    const QJsonObject entry
        = client_.get(QStringLiteral("/gimnasio/socios/") + socioId + QStringLiteral("/historial"), owner_)
              .json()[QLatin1String("data")][0]
              .toObject();
    // The newest history entry is the membership just sold.
    QCOMPARE(entry[QLatin1String("entidad")].toString(), QStringLiteral("membresia"));
    QCOMPARE(entry[QLatin1String("accion")].toString(), QStringLiteral("creado"));
}

void TestDevServerSocios::saleRefusesAnInactiveService()
{
    const QString socioId = socio(QStringLiteral("Tomás Sánchez"))[QLatin1String("id")].toString();
    const QString path = QStringLiteral("/gimnasio/socios/") + socioId + QStringLiteral("/membresias");
    const Reply reply
        = client_.post(path,
                       {{QStringLiteral("id"), newId()},
                        {QStringLiteral("servicio_id"), servicio(QStringLiteral("Pase anual"))[QLatin1String("id")]},
                        {QStringLiteral("forma_pago"), QStringLiteral("tarjeta")},
                        {QStringLiteral("device_id"), QStringLiteral("d")}},
                       owner_);
    QCOMPARE(reply.status, 422);
    // The refusal is reported on the service field.
    QVERIFY(reply.json()[QLatin1String("errors")].toObject().contains(QLatin1String("servicio_id")));
}

void TestDevServerSocios::freezeUnfreezeAndCancel()
{
    // Joaquín's pass was frozen four days ago.
    const QString socioId = socio(QStringLiteral("Joaquín Torres"))[QLatin1String("id")].toString();
    const QString lista = QStringLiteral("/gimnasio/socios/") + socioId + QStringLiteral("/membresias");
    // The first listed membership is taken as the frozen one; the checks below fail if it is not.
    const QJsonObject congelada = client_.get(lista, owner_).array()[0].toObject();
    QVERIFY(!congelada[QLatin1String("congelada_desde")].isNull());
    QVERIFY(!congelada[QLatin1String("vigente")].toBool());
    // Freeze, unfreeze and cancel are posted to the membership itself, not under the member.
    const QString base = QStringLiteral("/gimnasio/membresias/") + congelada[QLatin1String("id")].toString();
    const QDate vence = QDate::fromString(congelada[QLatin1String("vence")].toString(), Qt::ISODate);
    // The server's today: the expiry less the days left.
    const QDate hoy = vence.addDays(-congelada[QLatin1String("dias_restantes")].toInt());
    // The seed froze this pass four days before the server's today.
    QCOMPARE(QDate::fromString(congelada[QLatin1String("congelada_desde")].toString(), Qt::ISODate).daysTo(hoy), 4);

    QCOMPARE(client_.post(base + QStringLiteral("/descongelar"), {}, employee_).status, 403);
    const Reply descongelada = client_.post(base + QStringLiteral("/descongelar"), {}, owner_);
    QCOMPARE(descongelada.status, 200);
    QVERIFY(descongelada.json()[QLatin1String("congelada_desde")].isNull());
    QVERIFY(descongelada.json()[QLatin1String("vigente")].toBool());
    // Unfreezing pushes the expiry forward by the four frozen days.
    QCOMPARE(descongelada.json()[QLatin1String("vence")].toString(), vence.addDays(4).toString(Qt::ISODate));
    // Unfreezing a membership that is not frozen is refused.
    QCOMPARE(client_.post(base + QStringLiteral("/descongelar"), {}, owner_).status, 422);

    const Reply again = client_.post(base + QStringLiteral("/congelar"), {}, owner_);
    QCOMPARE(again.status, 200);
    QVERIFY(!again.json()[QLatin1String("congelada_desde")].isNull());
    // Freezing twice is refused too.
    QCOMPARE(client_.post(base + QStringLiteral("/congelar"), {}, owner_).status, 422);

    QCOMPARE(client_.post(base + QStringLiteral("/cancelar"), {}, employee_).status, 403);
    const Reply cancelada = client_.post(base + QStringLiteral("/cancelar"), {}, owner_);
    QCOMPARE(cancelada.status, 200);
    QCOMPARE(cancelada.json()[QLatin1String("estado")].toString(), QStringLiteral("cancelada"));
    QVERIFY(!cancelada.json()[QLatin1String("vigente")].toBool());
    // Cancelling an already cancelled membership is refused.
    QCOMPARE(client_.post(base + QStringLiteral("/cancelar"), {}, owner_).status, 422);

    QStringList acciones;
    for (const QJsonValue& e :
         client_.get(QStringLiteral("/gimnasio/socios/") + socioId + QStringLiteral("/historial"), owner_)
             .json()[QLatin1String("data")]
             .toArray())
        acciones << e[QLatin1String("accion")].toString();
    // Newest first, so the last three actions appear in reverse order of the calls above.
    QCOMPARE(acciones.mid(0, 3),
             (QStringList{QStringLiteral("cancelada"), QStringLiteral("congelada"), QStringLiteral("descongelada")}));
}

QTEST_GUILESS_MAIN(TestDevServerSocios)
#include "test_devserver_socios.moc"
