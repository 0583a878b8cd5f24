#pragma once
// "Ejercicio propio": creates an exercise of the gym. "Nombre" (focused at
// once), "Grupo muscular" (one of the nine groups, optional), an optional
// photo ("Agregar foto (opcional)", then "Cambiar foto", with its preview
// 120 high) and a message line in red. "Guardar" (with "Cancelar", both
// disabled while saving) checks the name, creates the exercise with the
// photo and accepts; creado() then holds it as a chosen exercise. A failure
// shows the reply's message or "No pudimos guardarlo.". Open it with
// esperarDialogo.

#include "models/rutina_model.h"
#include "services/rutinas_api_service.h"

#include <QDialog>
#include <QCoroTask>

#include <optional>

class AppScope;
class QImage;
class PrimaryButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class NuevoEjercicioDialog : public QDialog {
    Q_OBJECT
public:
    explicit NuevoEjercicioDialog(AppScope& scope, QWidget* parent = nullptr);

    const std::optional<EjercicioElegido>& creado() const { return creado_; }
    bool guardando() const { return guardando_; }
    const std::optional<FotoEjercicio>& foto() const { return foto_; }

    // Takes a chosen photo: its bytes and file name (no bytes: ignored).
    void setFoto(const QByteArray& bytes, const QString& nombreArchivo);
    QCoro::Task<> elegirFoto();
    QCoro::Task<> guardar();
    void reject() override;

private:
    void setMensaje(const QString& texto);
    void mostrarFoto(FotoEjercicio foto, const QImage& vista);

    AppScope& scope_;
    QLineEdit* nombre_;
    QComboBox* grupo_;
    QLabel* vista_;
    QPushButton* foto_boton_;
    QLabel* mensaje_;
    QPushButton* cancelar_;
    PrimaryButton* guardar_;
    std::optional<FotoEjercicio> foto_;
    std::optional<EjercicioElegido> creado_;
    bool guardando_ = false;
};
