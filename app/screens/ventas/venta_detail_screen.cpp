#include "screens/ventas/venta_detail_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/vaciar_layout.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "models/forma_pago.h"
#include "providers/notas_credito_providers.h"
#include "providers/ventas_providers.h"
#include "screens/facturas/factura_arca_seccion.h"
#include "screens/notas_credito/nota_credito_form_screen.h"
#include "screens/ventas/widgets/anular_venta_dialog.h"
#include "services/ventas_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* texto(const QString& t, QWidget* parent, const QString& nombre, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (rol) app_theme::rol(l, rol);
    return l;
}

QFrame* divisor(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    app_theme::rol(f, "divisor");
    return f;
}

// A row with a text at the left and an amount at the right.
QWidget* filaMonto(const QString& izquierda, const QString& derecha, QWidget* parent, const QString& nombre,
                   const char* rol = nullptr, const char* rolMonto = nullptr)
{
    auto* w = new QWidget(parent);
    w->setObjectName(nombre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 2, 0, 2);
    QLabel* a = texto(izquierda, w, QStringLiteral("etiqueta"), rol);
    QLabel* b = texto(derecha, w, QStringLiteral("monto"), rolMonto ? rolMonto : rol);
    b->setWordWrap(false);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(a, 1);
    h->addWidget(b);
    w->setAccessibleName(izquierda + QStringLiteral(" ") + derecha);
    return w;
}

QWidget* cargando(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("ventaCargando"));
    auto* h = new QHBoxLayout(w);
    auto* anillo = new ProgressRing(32, 3, colores::kAzul, w);
    anillo->setAccessibleName(QStringLiteral("Cargando"));
    h->addStretch(1);
    h->addWidget(anillo);
    h->addStretch(1);
    return w;
}

}  // namespace

VentaDetailScreen::VentaDetailScreen(AppScope& scope, QString ventaId, QWidget* parent)
    : VentaDetailScreen(scope, std::move(ventaId), new QWidget, parent)
{
}

VentaDetailScreen::VentaDetailScreen(AppScope& scope, QString ventaId, QWidget* cuerpo, QWidget* parent)
    : AppScaffold(scope, QString::fromUtf8(kTitulo), cuerpo, AppSection::ventas, parent), scope_(scope),
      shell_(scope.get<SesionShell>()), id_(std::move(ventaId))
{
    setObjectName(QStringLiteral("ventaDetailScreen"));
    anulando_ = new AccionOcupada(this, QStringLiteral("No se pudo anular: "));

    notaCredito_ = botonDeBarra(QString::fromUtf8("Nota de crédito"), icono(Icono::DocumentoDevuelto, Qt::white),
                                QStringLiteral("notaCredito"), this);
    anular_ = botonDeBarra(QStringLiteral("Anular venta"), iconoEstado(IconoEstado::Bloqueo, Qt::white),
                           QStringLiteral("anularVenta"), this);
    addAction(notaCredito_);
    addAction(anular_);
    connect(notaCredito_, &QToolButton::clicked, this, &VentaDetailScreen::notaDeCredito);
    connect(anular_, &QToolButton::clicked, this, [this] { lanzar(this, anular()); });

    const PaginaDesplazable pagina = paginaDesplazable(cuerpo, 760);
    auto* ventaBloque = new QWidget(pagina.pagina);
    ventaBloque->setObjectName(QStringLiteral("ventaBloque"));
    venta_ = new QVBoxLayout(ventaBloque);
    venta_->setContentsMargins(0, 0, 0, 0);
    venta_->setSpacing(6);
    auto* notasBloque = new QWidget(pagina.pagina);
    notasBloque->setObjectName(QStringLiteral("notasBloque"));
    notas_ = new QVBoxLayout(notasBloque);
    notas_->setContentsMargins(0, 0, 0, 0);
    notas_->setSpacing(6);
    pagina.columna->addWidget(ventaBloque);
    pagina.columna->addWidget(notasBloque);
    pagina.columna->addStretch(1);

    VentaDetailProvider& venta = ventaDetailProvider(scope_, id_);
    NotasCreditoPorVentaProvider& notas = notasCreditoPorVentaProvider(scope_, id_);
    connect(&venta, &ProviderBase::changed, this, &VentaDetailScreen::mostrarVenta);
    connect(&venta, &ProviderBase::changed, this, &VentaDetailScreen::mostrarNotas);
    connect(&notas, &ProviderBase::changed, this, &VentaDetailScreen::mostrarNotas);
    connect(&shell_, &SesionShell::cambio, this, &VentaDetailScreen::aplicarAcciones);
    connect(&devolucionEnCursoProvider(scope_), &ProviderBase::changed, this, &VentaDetailScreen::aplicarAcciones);
    connect(anulando_, &AccionOcupada::ocupadaCambio, this, &VentaDetailScreen::aplicarAcciones);

    // Fresh on every opening, nothing of an earlier sign-in.
    venta.reiniciar();
    notas.reiniciar();
}

bool VentaDetailScreen::puedeDevolver() const
{
    const std::optional<UsuarioSesion> u = shell_.usuario();
    if (!u || !u->hasPermission(QString::fromLatin1(kPermiso))) return false;
    const auto& v = ventaDetailProvider(scope_, id_).value();
    return v.hasData() && !v.value().estaAnulada();
}

void VentaDetailScreen::aplicarAcciones()
{
    const bool visibles = puedeDevolver();
    const bool ocupada = anulando_->ocupada() || devolucionEnCursoProvider(scope_).activa();
    for (QToolButton* b : {notaCredito_, anular_}) {
        b->setVisible(visibles);
        b->setEnabled(visibles && !ocupada);
    }
}

void VentaDetailScreen::mostrarVenta()
{
    aplicarAcciones();
    const auto& v = ventaDetailProvider(scope_, id_).value();
    QWidget* bloque = venta_->parentWidget();
    if (v.isLoading() && v.hasData()) return;  // a reload: the sale stays until it answers
    vaciarLayout(venta_);
    if (v.hasError()) {
        venta_->addWidget(
            texto(QStringLiteral("Error: ") + v.errorText(), bloque, QStringLiteral("ventaError"), "error"));
        return;
    }
    if (!v.hasData()) {
        venta_->addWidget(cargando(bloque));
        return;
    }
    const VentaModel& venta = v.value();

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(10);
    cabecera->addWidget(
        texto(QStringLiteral("Venta #%1").arg(venta.numero), bloque, QStringLiteral("ventaNumero"), "tituloGrande"));
    if (venta.estaAnulada()) {
        QLabel* chip = texto(QStringLiteral("Anulada"), bloque, QStringLiteral("chipAnulada"), "chipAnulada");
        chip->setWordWrap(false);
        cabecera->addWidget(chip);
    }
    cabecera->addStretch(1);
    venta_->addLayout(cabecera);
    if (venta.createdAt)
        venta_->addWidget(texto(fechaHoraCorta(*venta.createdAt), bloque, QStringLiteral("ventaFecha"), "secundario"));
    if (venta.vendedor && !venta.vendedor->isEmpty())
        venta_->addWidget(
            texto(QStringLiteral("Vendedor: ") + *venta.vendedor, bloque, QStringLiteral("ventaVendedor")));
    if (venta.cliente && !venta.cliente->isEmpty())
        venta_->addWidget(texto(QStringLiteral("Cliente: ") + *venta.cliente, bloque, QStringLiteral("ventaCliente")));
    venta_->addWidget(texto(QStringLiteral("Forma de pago: ") + etiquetaFormaPago(venta.formaPago), bloque,
                            QStringLiteral("ventaFormaPago")));

    VentaDetailProvider* detalle = &ventaDetailProvider(scope_, id_);
    auto* factura = new FacturaArcaSeccion(
        scope_, venta, [detalle] { detalle->invalidate(); }, bloque);
    factura->setObjectName(QStringLiteral("facturaSeccion"));
    venta_->addWidget(factura);

    if (venta.cobradaConPoint) {
        auto* fila = new QHBoxLayout;
        auto* tilde = new QLabel(bloque);
        tilde->setPixmap(iconoEstado(IconoEstado::Tilde, colores::kExito, 20).pixmap(20, 20));
        fila->addWidget(tilde);
        fila->addWidget(
            texto(QStringLiteral("Cobrada con Mercado Pago"), bloque, QStringLiteral("ventaCobradaPoint"), "exito"), 1);
        venta_->addLayout(fila);
    }
    if (venta.estaAnulada() && venta.motivoAnulacion && !venta.motivoAnulacion->isEmpty())
        venta_->addWidget(texto(QString::fromUtf8("Motivo de anulación: ") + *venta.motivoAnulacion, bloque,
                                QStringLiteral("ventaMotivoAnulacion"), "motivoAnulacion"));

    venta_->addWidget(divisor(bloque));
    venta_->addWidget(texto(QString::fromUtf8("Artículos"), bloque, QStringLiteral("tituloArticulos"), "seccion"));
    for (int i = 0; i < venta.items.size(); ++i) {
        const VentaItemModel& item = venta.items[i];
        auto* fila = new QWidget(bloque);
        fila->setObjectName(QStringLiteral("item%1").arg(i));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 2, 0, 2);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        textos->addWidget(texto(item.descripcion, fila, QStringLiteral("itemDescripcion")));
        const QString cantidad
            = QString::number(item.cantidad) + QStringLiteral(" x ") + pesosPlano(item.precioUnitario);
        textos->addWidget(texto(cantidad, fila, QStringLiteral("itemCantidad"), "secundario"));
        h->addLayout(textos, 1);
        QLabel* monto = texto(pesosPlano(item.subtotal), fila, QStringLiteral("itemMonto"), "negrita");
        monto->setWordWrap(false);
        h->addWidget(monto);
        fila->setAccessibleName(item.descripcion + QStringLiteral(", ") + cantidad + QStringLiteral(", ")
                                + pesosPlano(item.subtotal));
        venta_->addWidget(fila);
    }
    venta_->addWidget(divisor(bloque));
    if (venta.subtotal)
        venta_->addWidget(
            filaMonto(QStringLiteral("Subtotal"), pesosPlano(*venta.subtotal), bloque, QStringLiteral("filaSubtotal")));
    if (venta.descuento && *venta.descuento > 0)
        venta_->addWidget(filaMonto(QStringLiteral("Descuento"), pesosPlano(-*venta.descuento), bloque,
                                    QStringLiteral("filaDescuento")));
    venta_->addWidget(
        filaMonto(QStringLiteral("Total"), pesosPlano(venta.total), bloque, QStringLiteral("filaTotal"), "totalVenta"));
}

void VentaDetailScreen::mostrarNotas()
{
    const auto& venta = ventaDetailProvider(scope_, id_).value();
    const auto& v = notasCreditoPorVentaProvider(scope_, id_).value();
    if (v.isLoading() && v.hasData() && venta.hasData()) return;
    vaciarLayout(notas_);
    // Shown under a loaded sale only, and only when it has credit notes.
    if (!venta.hasData() || !v.hasData() || v.value().isEmpty()) return;
    QWidget* bloque = notas_->parentWidget();
    notas_->addWidget(divisor(bloque));
    notas_->addWidget(texto(QString::fromUtf8("Notas de crédito"), bloque, QStringLiteral("tituloNotas"), "seccion"));
    for (const NotaCreditoModel& nota : v.value())
        notas_->addWidget(filaMonto(QString::fromUtf8("NC #%1 — ").arg(nota.numero) + nota.motivo,
                                    QStringLiteral("-$") + montoPlano(nota.total), bloque,
                                    QStringLiteral("nota_") + nota.id, nullptr, "montoCredito"));
}

void VentaDetailScreen::notaDeCredito()
{
    if (!puedeDevolver() || !notaCredito_->isEnabled()) return;
    if (Navigator* nav = Navigator::of(this))
        nav->push(new NotaCreditoFormScreen(scope_, ventaDetailProvider(scope_, id_).value().value()));
}

QCoro::Task<> VentaDetailScreen::anular()
{
    if (!puedeDevolver() || !anular_->isEnabled()) co_return;
    QPointer<VentaDetailScreen> self(this);
    QPointer<AnularVentaDialog> dialogo = new AnularVentaDialog(this);
    const int resultado = co_await esperarDialogo(dialogo.data());
    if (!self || !dialogo || resultado != QDialog::Accepted) co_return;
    const QString motivo = dialogo->motivo();
    if (motivo.isEmpty()) co_return;

    AppScope& scope = scope_;
    const QString id = id_;
    std::function<QCoro::Task<>()> trabajo = [&scope, id, motivo]() -> QCoro::Task<> {
        const DevolucionEnCursoNotifier::Turno turno(devolucionEnCursoProvider(scope));
        co_await ventasRepositoryProvider(scope).anular(id, motivo);
        invalidarTrasDevolucion(scope, id);
    };
    const bool hecho = co_await anulando_->ejecutar(std::move(trabajo));
    if (!self || !hecho) co_return;
    snack_bar::mostrar(this, QStringLiteral("Venta anulada"));
}
