#pragma once
// "Ingresos y tablets", the owner's check-in settings:
//  - "Reglas de ingreso": the grace days and the days of notice (filled once,
//    from the first configuration that arrives), and the switch of automatic
//    WhatsApp reminders: enabled only while the gym's WhatsApp is connected
//    and shown off while it is not. "Guardar" sends the switch's value as
//    loaded or as the user set it, so saving the days while WhatsApp is
//    disconnected never turns the reminders off.
//  - "Conectar WhatsApp" / "Reconectar WhatsApp": the server's connection
//    page opened in the browser (only as a web or WhatsApp address); the
//    connection state is read again once when the application next comes
//    back to the foreground.
//  - "Modo ingreso": "Activar en este equipo" turns this machine into the
//    check-in kiosk (after a confirmation; the session closes).
//  - "Equipos activados": the kiosks, each with its last use and "Desactivar".

#include "core/navigation/app_scaffold.h"

#include <QCoroTask>

class AppScope;
class PrimaryButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ConfiguracionIngresoScreen : public AppScaffold {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Ingresos y tablets");

    explicit ConfiguracionIngresoScreen(AppScope& scope, QWidget* parent = nullptr);

    QLineEdit* campoTolerancia() const { return tolerancia_; }
    QLineEdit* campoAviso() const { return aviso_; }
    QCheckBox* interruptorWhatsapp() const { return whatsapp_; }
    QPushButton* botonConectar() const { return conectar_; }
    PrimaryButton* botonGuardar() const { return guardar_; }
    QPushButton* botonActivar() const { return activar_; }
    // Whether it waits for the return from the browser to read the connection again.
    bool esperandoRegreso() const { return esperandoRegreso_; }

    QCoro::Task<> guardar();
    QCoro::Task<> conectarWhatsapp();
    QCoro::Task<> activar();
    QCoro::Task<> desactivar(QString tabletId);

private:
    ConfiguracionIngresoScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void mostrarConfiguracion();
    void mostrarWhatsapp();
    void mostrarTablets();
    void alVolverAlFrente();

    AppScope& scope_;
    QLineEdit* tolerancia_;
    QLineEdit* aviso_;
    QCheckBox* whatsapp_;
    QLabel* whatsappAyuda_;
    QPushButton* conectar_;
    PrimaryButton* guardar_;
    QPushButton* activar_;
    QWidget* tablets_;
    QVBoxLayout* columnaTablets_;
    bool llenado_ = false;
    // The reminders' value to save: as loaded, or as the user set it.
    bool avisosWhatsapp_ = false;
    bool guardando_ = false;
    bool conectando_ = false;
    bool esperandoRegreso_ = false;
    bool activando_ = false;
};
