#include "screens/facturas/factura_arca_seccion.h"

#include "core/enlace_externo.h"
#include "core/network/validation_errors.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/arca_providers.h"
#include "screens/facturas/factura_arca.h"
#include "services/arca_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

FacturaArcaSeccion::FacturaArcaSeccion(AppScope& scope, VentaModel venta, std::function<void()> alCambiar,
                                       QWidget* parent)
    : QWidget(parent), scope_(scope), venta_(std::move(venta)), alCambiar_(std::move(alCambiar)),
      facturando_(new AccionOcupada(this)), enlazando_(new AccionOcupada(this))
{
    setObjectName(QStringLiteral("facturaArcaSeccion"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    hide();
    connect(facturando_, &AccionOcupada::ocupadaCambio, this, &FacturaArcaSeccion::actualizarBotones);
    connect(enlazando_, &AccionOcupada::ocupadaCambio, this, &FacturaArcaSeccion::actualizarBotones);
    lanzar(this, leerEstado());
}

QCoro::Task<> FacturaArcaSeccion::leerEstado()
{
    QPointer<FacturaArcaSeccion> self(this);
    const ArcaEstado estado = co_await arcaEstadoProvider(scope_).leer();
    if (!self) co_return;
    mostrar(estado.activo);
    listo_ = true;
    Q_EMIT estadoLeido();
}

QPushButton* FacturaArcaSeccion::boton(const QString& texto, const char* nombre)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAccessibleName(texto);
    app_theme::rol(b, "contorno");
    return b;
}

void FacturaArcaSeccion::mostrar(bool activo)
{
    auto* col = static_cast<QVBoxLayout*>(layout());
    if (!venta_.comprobanteArca) {
        if (!activo || venta_.estaAnulada() || venta_.sinConexion) return;
        hacer_ = boton(QStringLiteral("Hacer factura electrónica"), "hacerFactura");
        auto* fila = new QHBoxLayout;
        fila->addWidget(hacer_);
        fila->addStretch(1);
        col->addLayout(fila);
        connect(hacer_, &QPushButton::clicked, this, [this] { lanzar(this, facturar()); });
        show();
        return;
    }

    ComprobanteArcaModel c;
    try {
        c = ComprobanteArcaModel::fromJson(*venta_.comprobanteArca);
    } catch (const std::exception&) {
        return;  // an unreadable voucher shows nothing rather than wrong data
    }

    auto* caja = new QFrame(this);
    caja->setObjectName(QStringLiteral("comprobanteArca"));
    app_theme::rol(caja, "comprobante");
    const char* tono = c.autorizado() ? "exito" : c.rechazado() ? "peligro" : "alerta";
    app_theme::tono(caja, tono);
    const QColor color = c.autorizado() ? colores::kExito : c.rechazado() ? colores::kPeligro : colores::kAlerta;

    auto* filaCaja = new QHBoxLayout(caja);
    filaCaja->setContentsMargins(12, 10, 12, 10);
    filaCaja->setSpacing(10);
    auto* icono = new QLabel(caja);
    icono->setPixmap(::icono(Icono::Recibo, color, 24).pixmap(24, 24));
    filaCaja->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* cabecera = new QHBoxLayout;
    QString titulo;
    if (c.autorizado()) titulo = c.nombreTipo + QLatin1Char(' ') + c.numeroCompleto.value_or(QString());
    else if (c.rechazado()) titulo = c.nombreTipo + QStringLiteral(": ARCA la rechazó");
    else titulo = c.nombreTipo + QStringLiteral(": esperando a ARCA");
    auto* tituloLabel = new QLabel(titulo, caja);
    tituloLabel->setObjectName(QStringLiteral("tituloComprobante"));
    tituloLabel->setTextFormat(Qt::PlainText);
    app_theme::rol(tituloLabel, "negrita");
    cabecera->addWidget(tituloLabel);
    if (c.esPrueba()) {
        auto* chip = new QLabel(QStringLiteral("Prueba"), caja);
        chip->setObjectName(QStringLiteral("chipPrueba"));
        app_theme::rol(chip, "chipPrueba");
        cabecera->addWidget(chip);
    }
    cabecera->addStretch(1);
    textos->addLayout(cabecera);

    QString detalle;
    auto* detalleLabel = new QLabel(caja);
    detalleLabel->setObjectName(QStringLiteral("detalleComprobante"));
    detalleLabel->setTextFormat(Qt::PlainText);
    detalleLabel->setWordWrap(true);
    detalleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (c.autorizado()) {
        detalle = QStringLiteral("CAE ") + c.cae.value_or(QString()) + QStringLiteral(" · vence el ")
            + arca::fechaImpresa(c.caeVence);
    } else if (c.rechazado()) {
        detalle = c.error.value_or(QString());
        app_theme::rol(detalleLabel, "error");
    } else {
        detalle = c.error.value_or(QString::fromUtf8(kEsperando));
        app_theme::rol(detalleLabel, "apagado");
    }
    detalleLabel->setText(detalle);
    detalleLabel->setVisible(!detalle.isEmpty());
    textos->addWidget(detalleLabel);
    filaCaja->addLayout(textos, 1);
    // Screen readers read the box as one text.
    caja->setAccessibleName(titulo + (c.esPrueba() ? QStringLiteral(" (Prueba)") : QString()));
    caja->setAccessibleDescription(detalle);
    caja->setFocusPolicy(Qt::TabFocus);
    col->addWidget(caja);

    if (activo) {
        auto* acciones = new QHBoxLayout;
        acciones->setSpacing(8);
        if (c.autorizado()) {
            auto* a4 = boton(QStringLiteral("Imprimir A4"), "imprimirA4");
            auto* ticket = boton(QStringLiteral("Ticket 80 mm"), "imprimirTicket");
            whatsapp_ = boton(QStringLiteral("Enviar por WhatsApp"), "enviarWhatsApp");
            copiar_ = boton(QStringLiteral("Copiar enlace"), "copiarEnlace");
            auto* pdf = boton(QStringLiteral("PDF"), "compartirPdf");
            for (QPushButton* b : {a4, ticket, whatsapp_, copiar_, pdf}) acciones->addWidget(b);
            connect(a4, &QPushButton::clicked, this, [this] { lanzar(this, imprimir(false)); });
            connect(ticket, &QPushButton::clicked, this, [this] { lanzar(this, imprimir(true)); });
            connect(whatsapp_, &QPushButton::clicked, this, [this] { lanzar(this, enviarWhatsApp(false)); });
            connect(copiar_, &QPushButton::clicked, this, [this] { lanzar(this, enviarWhatsApp(true)); });
            connect(pdf, &QPushButton::clicked, this, [this] { lanzar(this, compartir()); });
        } else {
            reintentar_ = boton(QStringLiteral("Reintentar ahora"), "reintentarFactura");
            anillo_ = new ProgressRing(16, 2, colores::kAzul, this);
            anillo_->setObjectName(QStringLiteral("reintentandoFactura"));
            anillo_->hide();
            acciones->addWidget(reintentar_);
            acciones->addWidget(anillo_);
            connect(reintentar_, &QPushButton::clicked, this, [this] { lanzar(this, facturar()); });
        }
        acciones->addStretch(1);
        col->addLayout(acciones);
    }
    show();
}

void FacturaArcaSeccion::actualizarBotones()
{
    const bool facturando = facturando_->ocupada();
    const bool enlazando = enlazando_->ocupada();
    if (hacer_) hacer_->setEnabled(!facturando);
    if (reintentar_) reintentar_->setEnabled(!facturando);
    if (anillo_) anillo_->setVisible(facturando);
    if (whatsapp_) whatsapp_->setEnabled(!enlazando);
    if (copiar_) copiar_->setEnabled(!enlazando);
}

QCoro::Task<> FacturaArcaSeccion::facturar()
{
    QPointer<FacturaArcaSeccion> self(this);
    auto resultado = std::make_shared<std::optional<ComprobanteArcaModel>>();
    std::function<QCoro::Task<>()> trabajo
        = [&repo = arcaRepositoryProvider(scope_), id = venta_.id, resultado]() -> QCoro::Task<> {
        *resultado = co_await repo.facturar(id);
    };
    const bool hecho = co_await facturando_->ejecutar(std::move(trabajo));
    if (!self || !hecho || !*resultado) co_return;
    const ComprobanteArcaModel& c = **resultado;
    if (!c.autorizado()) snack_bar::mostrar(this, c.error.value_or(QString::fromUtf8(kNoAutorizada)));
    if (alCambiar_) alCambiar_();
}

QCoro::Task<> FacturaArcaSeccion::enviarWhatsApp(bool soloCopiar)
{
    QPointer<FacturaArcaSeccion> self(this);
    auto enlace = std::make_shared<std::optional<EnlaceFactura>>();
    std::function<QCoro::Task<>()> trabajo = [&repo = arcaRepositoryProvider(scope_), id = venta_.id,
                                              enlace]() -> QCoro::Task<> { *enlace = co_await repo.enlaceFactura(id); };
    const bool hecho = co_await enlazando_->ejecutar(std::move(trabajo));
    if (!self || !hecho || !*enlace) co_return;
    const Platform& platform = scope_.platform();
    if (soloCopiar) {
        if (platform.urls) platform.urls->setClipboardText((*enlace)->enlace);
        snack_bar::mostrar(this, QString::fromUtf8(kEnlaceCopiado));
        co_return;
    }
    // The server's link goes to the system only as a web or WhatsApp address.
    bool abierto = false;
    if (platform.urls) {
        const QString whatsapp = (*enlace)->whatsapp;
        abierto = co_await abrirEnlaceExterno(*platform.urls, whatsapp);
    }
    if (!self) co_return;
    if (!abierto) snack_bar::mostrar(this, mensajes::kGenerico);
}

QCoro::Task<> FacturaArcaSeccion::imprimir(bool ticket)
{
    co_await imprimirFactura(scope_, venta_, ticket);
}

QCoro::Task<> FacturaArcaSeccion::compartir()
{
    co_await compartirFactura(scope_, venta_);
}
