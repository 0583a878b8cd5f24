#include "core/state/trabajo_en_curso.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// After the cancel, the longest the callers are waited for. They resume on
// the next turns of the event loop; only a caller stuck on something else
// (a timer of minutes) is left suspended.
constexpr std::chrono::milliseconds kEsperaTrasCancelar{5000};

bool hayEnCurso(const std::vector<TrabajoEnCurso*>& trabajos)
{
    for (const TrabajoEnCurso* t : trabajos)
        if (t->hayEnCurso()) return true;
    return false;
}
}  // namespace

void terminarEnCurso(const std::function<std::vector<TrabajoEnCurso*>()>& trabajos, std::chrono::milliseconds gracia)
{
    if (!hayEnCurso(trabajos()) || !QCoreApplication::instance()) return;
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    std::chrono::milliseconds limite = gracia;
    while (hayEnCurso(trabajos())) {
        if (reloj.elapsed() >= limite.count()) {
            if (cancelado) return;  // what is still waiting stays suspended
            cancelado = true;
            limite = std::chrono::milliseconds(reloj.elapsed()) + kEsperaTrasCancelar;
            // A cancel resumes callers at once; they may reach the others.
            for (TrabajoEnCurso* t : trabajos()) t->cancelarEnCurso();
            continue;
        }
        // One turn of the event loop, woken by the next event or after a moment.
        QEventLoop vuelta;
        QTimer::singleShot(10, &vuelta, &QEventLoop::quit);
        vuelta.exec();
    }
}
