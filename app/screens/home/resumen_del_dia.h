#pragma once
// The day at a glance on the home: greeting and date, today's sales by
// payment method (users who may see sales), the large "Nueva Venta" (users
// who sell), and the cards of the cash register, the members about to expire
// and the notices. Each card loads on its own and shows its own failure.
//
// The greeting and date are looked at again every minute; when the local
// date changes the day's figures are fetched again. The clock is injectable;
// tests call alCumplirseElMinuto() for the timer.

#include "core/navigation/app_section.h"
#include "screens/home/resumen_textos.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppScope;
class QBoxLayout;
class QFrame;
class QGridLayout;
class QLabel;
class QTimer;
class SesionShell;
class VencimientosProvider;

// A card or half card of the summary: a focusable button named by its title,
// opened by click, Enter or Space.
class TarjetaResumen : public QPushButton {
    Q_OBJECT
public:
    explicit TarjetaResumen(QWidget* parent = nullptr);
    void mostrar(const resumen::Tarjeta& t, const QIcon& icono);
    QString titulo() const;
    QString detalle() const;
    QString tono() const { return property("tono").toString(); }
    bool conBorde() const { return property("borde").toBool(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* icono_;
    QLabel* titulo_;
    QLabel* detalle_;
};

class ResumenDelDia : public QWidget {
    Q_OBJECT
public:
    using Reloj = std::function<QDateTime()>;

    ResumenDelDia(AppScope& scope, QWidget* parent = nullptr);
    ~ResumenDelDia() override;

    void setAncho(bool ancho);
    bool ancho() const { return ancho_; }
    // Local time; tests set it before the first minute.
    void setReloj(Reloj reloj);
    // The notifications of the notices card; none hides the card.
    void setAvisos(std::optional<QList<resumen::Aviso>> avisos);

    // Discards the day's figures (and the notifications) so they are fetched
    // again, and reloads the cash; ends when the cash reload does.
    QCoro::Task<void> refrescar();
    bool refrescando() const { return refrescando_; }

    // What the minute timer does.
    void alCumplirseElMinuto();
    QTimer* temporizadorMinuto() const { return minuto_; }

    QLabel* saludo() const { return saludo_; }
    QLabel* fecha() const { return fecha_; }
    QFrame* panelVentas() const { return panelVentas_; }
    QPushButton* botonNuevaVenta() const { return nuevaVenta_; }
    TarjetaResumen* tarjetaCaja() const { return caja_; }
    TarjetaResumen* tarjetaSocios() const { return socios_; }
    QWidget* tarjetaAvisos() const { return avisos_; }
    TarjetaResumen* mitadStock() const { return stock_; }
    TarjetaResumen* mitadAvisos() const { return otros_; }
    // The breakdown shown now, label and amount text per row.
    QList<QPair<QString, QString>> desgloseVisible() const;

Q_SIGNALS:
    void refrescoTerminado();
    // A card or the new-sale block was opened.
    void abrirSeccion(AppSection seccion);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void actualizarUsuario();
    void mostrarSaludo();
    void mostrarVentas();
    void mostrarCaja();
    void mostrarSocios();
    void mostrarAvisos();
    void acomodar();
    void abrir(int seccion);
    bool consultaVentas() const;

    AppScope& scope_;
    SesionShell& shell_;
    Reloj reloj_;
    QDate dia_;
    bool ancho_ = true;
    bool refrescando_ = false;
    QTimer* minuto_;
    std::unique_ptr<VencimientosProvider> vencimientos_;
    std::optional<QList<resumen::Aviso>> listaAvisos_;
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);

    QBoxLayout* filaSaludo_;
    QLabel* saludo_;
    QLabel* fecha_;
    QBoxLayout* filaVentas_;
    QFrame* panelVentas_;
    QLabel* total_;
    QLabel* cantidad_;
    QGridLayout* desglose_;
    QPushButton* nuevaVenta_;
    QBoxLayout* filaTarjetas_;
    TarjetaResumen* caja_;
    TarjetaResumen* socios_;
    QWidget* avisos_;
    TarjetaResumen* stock_;
    TarjetaResumen* otros_;
};
