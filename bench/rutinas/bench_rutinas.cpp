// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/rutinas/bench_rutinas [iterations]
//
// Times the routine page's "PDF" button to the finished file: a seven-day
// routine of 70 exercises (60 catalogue pictures and 10 exercises with 5 own
// photos of 800x600, served by the scripted server), the save dialog
// answered at once by the fake platform. The first run also downloads the
// own photos (they are kept for the run afterwards); the next runs are
// timed. Prints the first run, the median, the 95th percentile and the
// maximum in milliseconds, and the file's size.

#include "core/catalogo/ejercicios.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "screens/rutinas/rutina_screen.h"
#include "support/fake_shell.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A photo-like JPEG: a gradient with noise, so it compresses like a photo.
QByteArray foto(int semilla)
{
    QImage img(800, 600, QImage::Format_RGB32);
    QRandomGenerator r(quint32(semilla + 1));
    for (int y = 0; y < img.height(); ++y) {
        auto* linea = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(r.bounded(40));
            linea[x] = qRgb((x / 4 + n + semilla * 40) % 256, (y / 3 + n) % 256, (x + y) / 8 % 256);
        }
    }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

QJsonObject rutina()
{
    QJsonArray items;
    for (int k = 0; k < 70; ++k) {
        QJsonObject i{{"dia", k / 10 + 1},       {"grupo", "Piernas"}, {"series", 4},
                      {"repeticiones", "10-12"}, {"peso", "20 kg"},    {"descanso", "60 s"}};
        if (k % 7 == 6) {
            i.insert("nombre", QStringLiteral("Ejercicio propio %1").arg(k % 5));
            i.insert("ejercicio_id", QStringLiteral("e%1").arg(k % 5));
        } else {
            const EjercicioBase& e = ejercicios().at(k % ejercicios().size());
            i.insert("nombre", e.nombre);
            i.insert("ejercicio_codigo", e.codigo);
        }
        if (k % 3 == 0) i.insert("notas", "Bajar lento, espalda recta");
        items.append(i);
    }
    return QJsonObject{{"id", "r1"},
                       {"nombre", "Plan semanal completo"},
                       {"objetivo", "Bajar de peso y mejorar la resistencia"},
                       {"created_at", "2026-03-05T13:00:00Z"},
                       {"items", items}};
}

template <class F> bool esperar(F listo)
{
    QElapsedTimer t;
    t.start();
    while (!listo()) {
        if (t.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int iteraciones = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    ScopeFixture f;
    f.server.always("GET", "/gimnasio/rutinas/r1", ScriptedReply::json(200, rutina()));
    for (int e = 0; e < 5; ++e)
        f.server.always("GET", QStringLiteral("/gimnasio/ejercicios/e%1/imagen").arg(e),
                        ScriptedReply::raw(200, foto(e), "image/jpeg"));
    Navigator nav;
    nav.resize(1200, 900);
    nav.show();
    auto* pagina = new RutinaScreen(f.scope, "r1", "s1", "Ana Pérez");
    nav.push(pagina);
    QPushButton* boton = nullptr;
    if (!esperar([&] { return (boton = pagina->findChild<QPushButton*>("pdfRutina")) != nullptr; })) return 1;

    const QString destino = QDir(f.fake.files.documents).filePath("rutina.pdf");
    std::vector<double> ms;
    double primera = 0;
    qint64 tamano = 0;
    for (int i = 0; i <= iteraciones; ++i) {
        QFile::remove(destino);
        if (QLabel* s = snack_bar::actual(pagina)) s->setText(QString());
        f.fake.files.nextFiles = {destino};
        QElapsedTimer t;
        t.start();
        boton->click();
        if (!esperar([&] {
                QLabel* s = snack_bar::actual(pagina);
                return s && s->text().startsWith(QStringLiteral("Guardado en"));
            }))
            return 1;
        const double transcurrido = double(t.nsecsElapsed()) / 1e6;
        if (i == 0) primera = transcurrido;
        else ms.push_back(transcurrido);
        tamano = QFileInfo(destino).size();
    }
    std::sort(ms.begin(), ms.end());
    const auto p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    std::printf("routine, 7 days, 70 exercises: first %7.2f ms  median %7.2f ms  p95 %7.2f ms  max %7.2f ms  (%lld "
                "bytes)\n",
                primera, ms[ms.size() / 2], p95, ms.back(), static_cast<long long>(tamano));
    return 0;
}
