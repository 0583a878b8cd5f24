#pragma once
// The check-in kiosk ("modo ingreso") of a machine holding a tablet token:
// the gym's brand and the DNI keypad, full screen and kept awake. A typed DNI
// is verified by the server and its result covers the screen for 6 seconds
// (or until a tap or a key). Leaving needs an administrator (lock button); a
// 401 from the server (the tablet was revoked) leaves by itself. It ignores
// sign-in changes and cannot be left with Esc or a back action.

#include "core/network/descarga_simple.h"
#include "screens/kiosco/resultado_ingreso.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoroTask>

class QBoxLayout;
class QTimer;
class QToolButton;
class AppScope;
class MarcaKiosco;
class ResultadoKiosco;
class ScreenControl;
class Teclado;

class ModoIngresoScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDuracionResultadoMs = 6000;

    ModoIngresoScreen(AppScope& scope, QString tabletToken, QWidget* parent = nullptr);

    // How long a result stays (tests shorten it).
    void setDuracionResultado(int ms);
    Teclado* teclado() const { return teclado_; }
    ResultadoKiosco* resultadoVista() const { return resultado_; }
    bool mostrandoResultado() const;
    QTimer* temporizador() const { return timer_; }
    // Wide layout: brand on the left half, keypad on the right.
    bool disposicionAncha() const { return ancha_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QCoro::Task<> cargarMarca();
    QCoro::Task<> cargarLogo(QString url);
    QCoro::Task<> verificar(QString dni);
    QCoro::Task<> pedirSalida();
    QCoro::Task<> salirDelModo();
    void mostrar(const ResultadoIngreso& resultado);
    void cerrarResultado();
    void aplicarDisposicion();
    void cerrar();

    AppScope& scope_;
    QString tabletToken_;
    ScreenControl* pantalla_;
    QBoxLayout* raiz_;
    MarcaKiosco* marca_;
    Teclado* teclado_;
    QToolButton* candado_;
    ResultadoKiosco* resultado_;
    QTimer* timer_;
    bool ancha_ = true;
    bool saliendo_ = false;
    bool pidiendoSalida_ = false;
    bool cerrada_ = false;
    descarga::Descargador descargas_;  // last: it goes first, while the screen is whole
};
