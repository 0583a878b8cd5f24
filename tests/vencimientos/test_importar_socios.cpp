// The members' import and export from the members list over the scripted
// server: the preview and its report (every line, "Y n más.", the import
// button), the import sent once with the previewed bytes, the file-import
// failure messages, Esc while a request runs, and saving the example sheet
// and the export as whole files.

#include "vencimientos_fixture.h"

#include "core/navigation/navigator.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "models/importacion_socios_model.h"
#include "screens/socios/socios_list_screen.h"
#include "screens/socios/widgets/importar_socios_dialog.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Exercises the members' import dialog and the list screen's import/export menu against a scripted
// server and a fake file chooser, with no real network or disk dialogs. Dialogo opens
// ImportarSociosDialog directly over fixed CSV bytes. Lista puts SociosListScreen on a Navigator
// and answers its members query with a one-page list. In every test the dialog's first request is
// a preview carrying "simular" = "1" and it ends in Estado::Previa. A confirmed import posts to
// the same path with "simular" = "0" and ends in Terminada, while failures end in Error. Each test
// scripts its server replies before it opens the dialog or triggers a menu action.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const QString kImportar = QStringLiteral("/gimnasio/socios/importar");
const QString kExportar = QStringLiteral("/gimnasio/socios/exportar");
// Two semicolon-separated lines ending in CRLF; importsOnceTheBytesPreviewed checks that these
// exact bytes arrive as the file part of the import request.
const QByteArray kPlanilla("nombre;dni\r\nAna Paz;30111222\r\n");

// current_page equals last_page, so the list needs a single GET, which lets
// theMenuImportsAndReloadsTheList detect a reload by counting GETs to that path.
QJsonObject paginaDeSocios()
{
    return QJsonObject{{"data", QJsonArray{QJsonObject{{"id", "s1"}, {"nombre", "Ana Paz"}, {"dni", "30111222"}}}},
                       {"current_page", 1},
                       {"last_page", 1},
                       {"total", 1}};
}

// The dialog gets padre as its parent, so it is destroyed with the fixture; dialogo stays null
// until abrir runs.
struct Dialogo : ScopeFixture {
    QWidget padre;
    ImportarSociosDialog* dialogo = nullptr;

    ImportarSociosDialog* abrir()
    {
        padre.show();
        // The name "socios.csv" is sent as the file name of the upload's first multipart part.
        dialogo = new ImportarSociosDialog(scope, kPlanilla, QStringLiteral("socios.csv"), &padre);
        dialogo->show();
        return dialogo;
    }
    // Collects the text of every QLabel under the widget named informeImportacion, in findChildren
    // order; it needs abrir to have run first.
    QStringList lineas() const
    {
        QStringList out;
        for (QLabel* l : dialogo->findChild<QWidget*>("informeImportacion")->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    QPushButton* boton(const char* nombre) const { return dialogo->findChild<QPushButton*>(nombre); }
    // The preview and the real import both post here, so the list holds them in send order.
    QList<RecordedRequest> importaciones() const { return server.requestsTo(kImportar); }
    // Returns the "simular" part's bytes, or an empty array when the request has no such part.
    static QByteArray simular(const RecordedRequest& r)
    {
        for (const ParteMultipart& p : partesDe(r))
            if (p.nombre == "simular") return p.datos;
        return {};
    }
};

struct Lista : ScopeFixture {
    Navigator nav;
    SociosListScreen* screen;
    QTemporaryDir dir;

    // The fixture user holds "modificar_socios", and the members GET is answered the same way on
    // every call, however often the list reloads.
    Lista() : ScopeFixture(usuarioCon(false, {"modificar_socios"}))
    {
        server.always("GET", "/gimnasio/socios", ScriptedReply::json(200, paginaDeSocios()));
        nav.resize(1200, 900);
        nav.show();
        screen = new SociosListScreen(scope);
        nav.push(screen);
    }
    // Triggers the QAction with that object name in the "menuImportarExportar" menu; the tests use
    // "importar", "planilla" and "exportar".
    void elegir(const char* accion)
    {
        screen->findChild<QMenu*>("menuImportarExportar")->findChild<QAction*>(accion)->trigger();
    }
    QString snack() const
    {
        QLabel* l = snack_bar::actual(nav.top());
        return l ? l->text() : QString();
    }
    // An unreadable or missing file yields an empty array, so a comparison against expected bytes
    // fails rather than throwing.
    static QByteArray leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

class TestImportarSocios : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Going by the field checks in informeDeImportacion, the informeJson arguments are nuevos,
    // conServicio and yaExistian, then optionally the error count, the number of errors listed and
    // the warning count.
    void preview_data()
    {
        QTest::addColumn<QJsonObject>("informe");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("boton");  // empty: no import button
        // With no new members the import button stays hidden, and no "No se cargan" section is
        // shown when there are no errors.
        QTest::newRow("todos existían")
            << informeJson(0, 0, 5)
            << QStringList{"Se van a cargar 0 socios nuevos.", "Con servicio vigente: 0",
                           "Ya estaban cargados, no se tocan: 5",
                           "El vencimiento que trae la planilla no genera ventas ni entra en la caja."}
            << QString();
        // With yaExistian at 0 the "Ya estaban cargados" line is left out, and a count of 1 uses
        // the singular "socio" on the button.
        QTest::newRow("uno nuevo") << informeJson(1, 1, 0)
                                   << QStringList{"Se van a cargar 1 socios nuevos.", "Con servicio vigente: 1",
                                                  "El vencimiento que trae la planilla no genera ventas ni entra en "
                                                  "la caja."}
                                   << "Importar 1 socio";
        // The server reports 120 rejected rows but lists only 50, so the report shows those 50 and
        // then a line for the rest.
        QStringList muchos{"Se van a cargar 4 socios nuevos.", "Con servicio vigente: 0",
                           "El vencimiento que trae la planilla no genera ventas ni entra en la caja.",
                           "No se cargan (120)"};
        // The listed errors are numbered from row 2, so the 50 lines run from "Fila 2" to "Fila
        // 51".
        for (int i = 0; i < 50; ++i) muchos << QStringLiteral("Fila %1: Falta el DNI.").arg(i + 2);
        // 120 counted minus 50 listed gives the 70 in "Y 70 más."; the single warning then gets
        // its own section.
        muchos << "Y 70 más."
               << "Se cargan con una aclaración (1)"
               << "Fila 3: No encontramos el servicio «Yoga», se carga sin servicio.";
        // Rows the server skips do not hide the import of the others.
        QTest::newRow("120 errores, 50 listados") << informeJson(4, 0, 0, 120, 50, 1) << muchos << "Importar 4 socios";
    }
    void preview()
    {
        QFETCH(QJsonObject, informe);
        QFETCH(QStringList, lineas);
        QFETCH(QString, boton);
        Dialogo d;
        d.server.always("POST", kImportar, ScriptedReply::json(200, informe));
        ImportarSociosDialog* dialogo = d.abrir();
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Importar socios"));
        // The preview reply arrives asynchronously, so the state is polled until it reaches
        // Previa.
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Previa);
        QCOMPARE(d.lineas(), lineas);
        QCOMPARE(d.importaciones().size(), qsizetype(1));
        // Only one request goes out, and it is a preview, so merely opening the dialog never
        // writes anything.
        QCOMPARE(Dialogo::simular(d.importaciones()[0]), QByteArray("1"));
        QCOMPARE(d.boton("importarSocios")->isVisible(), !boton.isEmpty());
        if (!boton.isEmpty()) {
            QCOMPARE(d.boton("importarSocios")->text(), boton);
            // The accessible name is expected to follow the button text, count included.
            QCOMPARE(d.boton("importarSocios")->accessibleName(), boton);
        }
        QVERIFY(d.boton("cancelarImportacion")->isVisible());
        QVERIFY(!d.boton("listoImportacion")->isVisible());
        d.boton("cancelarImportacion")->click();
        QCOMPARE(dialogo->result(), int(QDialog::Rejected));
        QCOMPARE(d.importaciones().size(), qsizetype(1));  // nothing imported
    }

    void importsOnceTheBytesPreviewed()
    {
        Dialogo d;
        // Replies are queued in order: the first answers the preview, and the second, held back
        // 200 ms, answers the import.
        d.server.enqueue("POST", kImportar, ScriptedReply::json(200, informeJson(2, 1, 1)));
        ScriptedReply hecha = ScriptedReply::json(200, informeJson(2, 1, 1, 1, 1));
        // The delay keeps the import request pending while the extra clicks, Esc and close run
        // below.
        hecha.delayMs = 200;
        d.server.enqueue("POST", kImportar, hecha);
        ImportarSociosDialog* dialogo = d.abrir();
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Previa);
        PrimaryButton* importar = qobject_cast<PrimaryButton*>(d.boton("importarSocios"));
        QCOMPARE(importar->text(), QStringLiteral("Importar 2 socios"));
        importar->click();
        importar->click();
        Q_EMIT importar->clicked();  // even past the disabled button
        // Cancel is disabled as soon as the import is sent.
        QVERIFY(!d.boton("cancelarImportacion")->isEnabled());
        // Esc and the close button wait for the answer.
        QTest::keyClick(dialogo, Qt::Key_Escape);
        dialogo->close();
        // The dialog is still visible after both Esc and close because the import request has not
        // been answered yet.
        QVERIFY(dialogo->isVisible());
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Terminada);
        // One preview plus one import: the three clicks produced a single import request.
        QCOMPARE(d.importaciones().size(), qsizetype(2));
        QCOMPARE(Dialogo::simular(d.importaciones()[1]), QByteArray("0"));
        // The file travels as the first multipart part, with the same bytes and file name as the
        // preview.
        QCOMPARE(partesDe(d.importaciones()[1])[0].datos, kPlanilla);
        QCOMPARE(partesDe(d.importaciones()[1])[0].archivo, QByteArray("socios.csv"));
        QCOMPARE(dialogo->windowTitle(), QStringLiteral("Importación terminada"));
        // informeJson(2, 1, 1, 1, 1) reports one error and lists one, so no "Y n más." line
        // follows it; the finished report says "Socios nuevos" instead of "Se van a cargar".
        QCOMPARE(d.lineas(),
                 (QStringList{"Socios nuevos: 2", "Con servicio vigente: 1", "Ya estaban cargados, no se tocan: 1",
                              "No se cargan (1)", "Fila 2: Falta el DNI."}));
        QVERIFY(!d.boton("cancelarImportacion")->isVisible());
        QVERIFY(!d.boton("importarSocios")->isVisible());
        QVERIFY(d.boton("listoImportacion")->isVisible());
        d.boton("listoImportacion")->click();
        QCOMPARE(dialogo->result(), int(QDialog::Accepted));
    }

    // alImportar moves the failure from the preview to the confirmed import. An unanswered request
    // and a 200 reply that is not JSON share the same connection message. A 422 reply shows the
    // message under errors.archivo rather than the top-level "message", and a reply with only
    // "message" shows that text.
    void failuresByTheFileImportRule_data()
    {
        QTest::addColumn<bool>("alImportar");
        QTest::addColumn<ScriptedReply>("respuesta");
        QTest::addColumn<QString>("texto");
        const QString sinConexion = QStringLiteral("No pudimos leer la planilla. Revisá la conexión y probá de nuevo.");
        QTest::newRow("sin respuesta") << false << ScriptedReply::drop() << sinConexion;
        QTest::newRow("respuesta ilegible") << false << ScriptedReply::raw(200, "<html>", "text/html") << sinConexion;
        QTest::newRow("422 en archivo") << false
                                        << ScriptedReply::json(
                                               422,
                                               QJsonObject{{"message", "Datos inválidos."},
                                                           {"errors",
                                                            QJsonObject{{"archivo",
                                                                         QJsonArray{"La planilla es muy "
                                                                                    "grande (máximo 5 MB)."}}}}})
                                        << "La planilla es muy grande (máximo 5 MB).";
        QTest::newRow("mensaje general") << false
                                         << ScriptedReply::json(403, QJsonObject{{"message", "No tenés permiso."}})
                                         << "No tenés permiso.";
        QTest::newRow("al importar, sin respuesta") << true << ScriptedReply::drop() << sinConexion;
    }
    void failuresByTheFileImportRule()
    {
        QFETCH(bool, alImportar);
        QFETCH(ScriptedReply, respuesta);
        QFETCH(QString, texto);
        Dialogo d;
        // The queued success answers the preview, and the standing reply set below answers the
        // import that follows.
        if (alImportar) d.server.enqueue("POST", kImportar, ScriptedReply::json(200, informeJson(1, 0, 0)));
        // Also the network stack's own second try of a dropped request.
        d.server.always("POST", kImportar, respuesta);
        ImportarSociosDialog* dialogo = d.abrir();
        if (alImportar) {
            QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Previa);
            d.boton("importarSocios")->click();
        }
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Error);
        auto* error = dialogo->findChild<QLabel*>("errorImportacion");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), texto);
        // In Error only Cancel is offered, and it is enabled.
        QVERIFY(d.boton("cancelarImportacion")->isVisible() && d.boton("cancelarImportacion")->isEnabled());
        QVERIFY(!d.boton("importarSocios")->isVisible());
        QVERIFY(!d.boton("listoImportacion")->isVisible());
        // Esc now closes the dialog, because no request is pending.
        QTest::keyClick(dialogo, Qt::Key_Escape);
        QCOMPARE(dialogo->result(), int(QDialog::Rejected));
    }

    void theMenuImportsAndReloadsTheList()
    {
        Lista l;
        // Waits for the list's first load so the reload after the import can be told apart by the
        // count.
        QTRY_COMPARE(l.server.requestsTo("/gimnasio/socios").size(), qsizetype(1));
        // A name with a space checks that the upload keeps the file's base name as it is, not the
        // full path.
        const QString ruta = l.dir.filePath("mis socios.csv");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPlanilla);
        f.close();
        l.server.always("POST", kImportar, ScriptedReply::json(200, informeJson(1, 0, 0)));
        l.fake.files.nextFiles = {ruta};
        l.elegir("importar");
        QCOMPARE(l.fake.files.dialogs.size(), qsizetype(1));
        // The chooser filter has to accept both spreadsheet and CSV files.
        QVERIFY(l.fake.files.dialogs[0].filter.contains("*.xlsx"));
        QVERIFY(l.fake.files.dialogs[0].filter.contains("*.csv"));
        ImportarSociosDialog* dialogo = nullptr;
        // The dialog appears only after the chosen file has been read, so the lookup is retried
        // until it succeeds.
        QTRY_VERIFY((dialogo = l.screen->findChild<ImportarSociosDialog*>()));
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Previa);
        QCOMPARE(partesDe(l.server.requestsTo(kImportar)[0])[0].archivo, QByteArray("mis socios.csv"));
        dialogo->findChild<QPushButton*>("importarSocios")->click();
        QTRY_COMPARE(dialogo->estado(), ImportarSociosDialog::Estado::Terminada);
        dialogo->findChild<QPushButton*>("listoImportacion")->click();
        // Closing the finished dialog with Listo makes the screen fetch the members again, giving
        // a second GET.
        QTRY_COMPARE(l.server.requestsTo("/gimnasio/socios").size(), qsizetype(2));
    }

    void aCancelledChooserOrAnEmptyFileDoesNothing()
    {
        Lista l;
        l.server.always("GET", kExportar, ScriptedReply::raw(200, "a;b\r\n", "text/csv"));
        // nextFiles is empty here, so the fake chooser returns no file for all three actions.
        l.elegir("importar");  // every chooser cancelled
        l.elegir("planilla");
        l.elegir("exportar");
        QTRY_COMPARE(l.fake.files.dialogs.size(), qsizetype(3));
        // The export is downloaded before its save chooser opens, so cancelling that chooser still
        // leaves one request.
        QCOMPARE(l.server.requestsTo(kExportar).size(), qsizetype(1));

        const QString vacio = l.dir.filePath("vacia.csv");
        QFile f(vacio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opening for writing and closing at once leaves a zero-byte file.
        f.close();
        l.fake.files.nextFiles = {vacio};
        l.elegir("importar");
        // The next operation starts only once the empty file was dropped.
        bool siguio = false;
        // Each retry triggers "planilla" and then checks for a fifth chooser (three earlier, the
        // import's, and this one). The latch stops further triggers once it is reached, and the
        // count only gets there after the empty-file import has ended.
        QTRY_VERIFY(siguio = siguio || (l.elegir("planilla"), l.fake.files.dialogs.size() == 5));
        QCOMPARE(l.server.requestsTo(kImportar).size(), qsizetype(0));
        QVERIFY(!l.screen->findChild<ImportarSociosDialog*>());
        QCOMPARE(l.snack(), QString());
        // Only the empty file remains, so the later planilla chooser wrote nothing.
        QCOMPARE(QDir(l.dir.path()).entryList(QDir::Files), QStringList{"vacia.csv"});
    }

    void savingTheExampleSheetAndTheExport()
    {
        Lista l;
        const QString planilla = l.dir.filePath("planilla.csv");
        l.fake.files.nextFiles = {planilla};
        l.elegir("planilla");
        QTRY_COMPARE(l.snack(), QStringLiteral("Guardado en ") + planilla);
        QCOMPARE(l.fake.files.dialogs[0].title, QStringLiteral("Guardar planilla de ejemplo"));
        QCOMPARE(l.fake.files.dialogs[0].suggestedName, QStringLiteral("planilla_socios.csv"));
        // The example sheet depends on the date, so the expected bytes are built for today with
        // the same function.
        QCOMPARE(Lista::leer(planilla), planillaDeEjemploSocios(QDate::currentDate()));

        // The export is compared byte for byte below, so the client must keep the leading
        // byte-order mark and every cell exactly as the server sent them.
        const QByteArray csv("\xEF\xBB\xBFnombre;dni\r\n'=HIPERVINCULO();1\r\n");
        l.server.always("GET", kExportar, ScriptedReply::raw(200, csv, "text/csv"));
        const QString socios = l.dir.filePath("socios.csv");
        l.fake.files.nextFiles = {socios};
        l.elegir("exportar");
        QTRY_COMPARE(l.snack(), QStringLiteral("Guardado en ") + socios);
        QCOMPARE(l.fake.files.dialogs[1].title, QStringLiteral("Guardar socios"));
        QCOMPARE(l.fake.files.dialogs[1].suggestedName, QStringLiteral("socios.csv"));
        QCOMPARE(Lista::leer(socios), csv);
    }

    void failuresWhileExportingOrSaving()
    {
        Lista l;
        l.server.always("GET", kExportar, ScriptedReply::drop());
        // A failed download shows a snack and opens no save chooser, as the zero dialog count
        // checks.
        l.elegir("exportar");
        QTRY_COMPARE(l.snack(), QStringLiteral("No se pudo exportar. Revisá la conexión."));
        QCOMPARE(l.fake.files.dialogs.size(), qsizetype(0));

        // A place that cannot be written leaves no file, whole or cut.
        const QString imposible = l.dir.filePath("no-existe/planilla.csv");
        l.fake.files.nextFiles = {imposible};
        l.elegir("planilla");
        QTRY_VERIFY(l.snack().startsWith(QStringLiteral("No se pudo guardar el archivo: ")));
        // The message has to carry some reason after the prefix, not just the prefix.
        QVERIFY(l.snack().size() > QStringLiteral("No se pudo guardar el archivo: ").size());
        QVERIFY(!QFile::exists(imposible));
    }
};

static RegisterTest<TestImportarSocios> registerTestImportarSocios;
#include "test_importar_socios.moc"
