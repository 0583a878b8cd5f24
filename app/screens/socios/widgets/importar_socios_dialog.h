#pragma once
// "Importar socios": the preview of a members' sheet and then its import.
// It starts the preview at once (nothing is written), shows what would be
// loaded, the rows that are not loaded and those loaded with a remark, and
// offers "Importar 1 socio" / "Importar n socios" when the preview has new
// members (rows the server does not load are skipped and do not hide it).
// The bytes imported are those previewed, and the import is sent once
// however often the button is pressed. "Importación terminada" then shows the
// report and "Listo", which answers yes (the members list reloads). A failure
// shows the file-import message in red and leaves only "Cancelar". Esc and the
// window's close button do nothing while a request runs. Open it with
// esperarDialogo.

#include "models/importacion_socios_model.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;
class PrimaryButton;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class ImportarSociosDialog : public QDialog {
    Q_OBJECT
public:
    enum class Estado { Previsualizando, Previa, Importando, Terminada, Error };

    ImportarSociosDialog(AppScope& scope, QByteArray bytes, QString nombreArchivo, QWidget* parent = nullptr);

    Estado estado() const { return estado_; }
    QCoro::Task<> importar();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QCoro::Task<> previsualizar();
    bool ocupado() const { return estado_ == Estado::Previsualizando || estado_ == Estado::Importando; }
    void mostrarInforme(const ImportacionSociosModel& informe);
    void mostrarError(const QString& texto);
    void actualizarBotones();

    AppScope& scope_;
    const QByteArray bytes_;
    const QString nombreArchivo_;
    Estado estado_ = Estado::Previsualizando;
    std::optional<ImportacionSociosModel> previa_;
    QLabel* titulo_;
    QStackedWidget* paginas_;
    QLabel* error_;
    QWidget* informe_;
    QPushButton* cancelar_;
    PrimaryButton* importar_;
    PrimaryButton* listo_;
};
