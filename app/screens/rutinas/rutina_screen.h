#pragma once
// "Rutina": one routine of a member. The name, the member, the goal and the
// general instructions; the buttons "Imprimir" (the document through the
// print dialog, job name = its file name), "Enviar por WhatsApp", "Copiar
// enlace" and "PDF" (a save dialog that suggests the file name in the
// documents folder; then "Guardado en " + path); then each day's exercises
// with picture, prescription and instructions ("Día n" only with more than
// one day). Each button ignores presses while its own work runs. With
// "armar_rutinas" and the routine loaded, "Editar" opens the editor and
// "Borrar" asks first and deletes; the page then closes and the member's list
// reloads (a failed delete keeps the page and says so). Esc closes the page.

#include "core/navigation/app_scaffold.h"
#include "models/enlace_model.h"
#include "models/rutina_model.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>

class AccionOcupada;
class AppScope;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class RutinaScreen : public AppScaffold {
    Q_OBJECT
public:
    RutinaScreen(AppScope& scope, QString rutinaId, QString socioId, QString socioNombre, QWidget* parent = nullptr);

    QCoro::Task<> imprimir();
    QCoro::Task<> guardarPdf();
    QCoro::Task<> enviarWhatsApp();
    QCoro::Task<> copiarEnlace();
    QCoro::Task<> borrar();
    void editar();

    // The document of a routine for the signed-in business: own photos come
    // from imagenEjercicioProvider (fetched once for the run).
    static QCoro::Task<QByteArray> pdfDeRutina(AppScope& scope, RutinaModel rutina, QString socioNombre);

private:
    RutinaScreen(AppScope& scope, QString rutinaId, QString socioId, QString socioNombre, QWidget* body,
                 QWidget* parent);
    void mostrar();
    void mostrarRutina(const RutinaModel& r);
    void actualizarPermisos();
    bool puedeArmar() const;
    std::optional<RutinaModel> cargada() const;
    // The share link, or none after showing the failure.
    QCoro::Task<std::optional<EnlaceModel>> pedirEnlace(AccionOcupada* accion);

    AppScope& scope_;
    QString rutinaId_;
    QString socioId_;
    QString socioNombre_;
    QWidget* contenido_;
    QToolButton* editar_;
    QToolButton* borrar_;
    AccionOcupada* imprimiendo_;
    AccionOcupada* guardando_;
    AccionOcupada* enviando_;
    AccionOcupada* copiando_;
    bool borrando_ = false;
};
