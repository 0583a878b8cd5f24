#pragma once
// The invoice section of a sale (placed by the sale detail screen):
//  - no voucher: nothing while invoicing is off, for an annulled sale or for an
//    offline sale not yet synchronised; otherwise "Hacer factura electrónica";
//  - a voucher: a box tinted by its state (authorised green with type and
//    number, rejected red, pending amber), a "Prueba" chip for test vouchers
//    and the CAE line, the delay note or the rejection text under it;
//  - actions: authorised "Imprimir A4", "Ticket 80 mm", "Enviar por WhatsApp",
//    "Copiar enlace", "PDF"; pending or rejected "Reintentar ahora".
// The invoice request and the link request each run one at a time; their
// buttons are disabled meanwhile. After an invoice request the on-changed
// callback tells the screen to reload the sale. The invoicing state comes
// from arcaEstadoProvider: when it cannot be read, invoicing counts as off
// and the section offers no actions.
//
//   auto* seccion = new FacturaArcaSeccion(scope, venta, [this] { recargar(); }, this);

#include "models/venta_model.h"

#include <QWidget>
#include <QCoroTask>

#include <functional>

class AccionOcupada;
class AppScope;
class ProgressRing;
class QFrame;
class QLabel;
class QPushButton;

class FacturaArcaSeccion : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kEsperando = "Se pide sola apenas ARCA responda.";
    static constexpr const char* kNoAutorizada = "ARCA no la autorizó todavía.";
    static constexpr const char* kEnlaceCopiado = "Enlace copiado";

    FacturaArcaSeccion(AppScope& scope, VentaModel venta, std::function<void()> alCambiar, QWidget* parent = nullptr);

    // The invoicing state was read (the section shows its final form).
    bool listo() const { return listo_; }

Q_SIGNALS:
    void estadoLeido();

private:
    QCoro::Task<> leerEstado();
    void mostrar(bool activo);
    QPushButton* boton(const QString& texto, const char* nombre);
    QCoro::Task<> facturar();
    QCoro::Task<> enviarWhatsApp(bool soloCopiar);
    QCoro::Task<> imprimir(bool ticket);
    QCoro::Task<> compartir();
    void actualizarBotones();

    AppScope& scope_;
    VentaModel venta_;
    std::function<void()> alCambiar_;
    AccionOcupada* facturando_;
    AccionOcupada* enlazando_;
    bool listo_ = false;

    QPushButton* hacer_ = nullptr;
    QPushButton* reintentar_ = nullptr;
    ProgressRing* anillo_ = nullptr;
    QPushButton* whatsapp_ = nullptr;
    QPushButton* copiar_ = nullptr;
};
