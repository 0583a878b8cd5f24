#include "screens/clientes/cliente_detail_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/local_rows.h"
#include "core/widgets/control_actualizar.h"
#include "core/network/api_error.h"
#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/theme/app_theme.h"
#include "models/forma_pago.h"
#include "providers/clientes_providers.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/widgets/movimiento_cta_cte_item.h"
#include "screens/clientes/widgets/pago_cta_cte_dialog.h"
#include "screens/compartido/venta_historial_item.h"
#include "screens/ventas/venta_detail_screen.h"
#include "services/clientes_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace clientes_ui;

namespace {

const QString kModificarClientes = QStringLiteral("modificar_clientes");
const QString kActualizarCaja = QStringLiteral("actualizar_caja");

QLabel* etiqueta(const QString& text, QWidget* parent, const QString& name = {}, const char* rol = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    if (rol) app_theme::rol(l, rol);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* tituloDeBloque(const QString& text, QWidget* parent)
{
    return etiqueta(text, parent, {}, "tituloBloque");
}

// Empties a block, keeping its layout.
QVBoxLayout* vaciar(QWidget* bloque)
{
    auto* layout = qobject_cast<QVBoxLayout*>(bloque->layout());
    if (!layout) {
        layout = new QVBoxLayout(bloque);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* sub = l->takeAt(0)) {
                delete sub->widget();
                delete sub;
            }
        }
        delete item;
    }
    return layout;
}

QWidget* cargando(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->addStretch(1);
    l->addWidget(new ProgressRing(28, 3, colores::kAzul, w));
    l->addStretch(1);
    return w;
}

QFrame* tarjeta(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    app_theme::rol(f, "tarjeta");
    return f;
}

QString textoPago(const std::exception& e)
{
    if (dynamic_cast<const ApiError*>(&e)) return ValidationErrors::fromRequestError(e).message;
    return textoDeError(e);
}

}  // namespace

ClienteDetailScreen::ClienteDetailScreen(AppScope& scope, QString clienteId, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Detalle del cliente"),
                  clientes_ui::nuevoCuerpo(QStringLiteral("clienteDetailCuerpo")), AppSection::clientes, parent),
      scope_(scope), shell_(scope.get<SesionShell>()), id_(std::move(clienteId))
{
    setObjectName(QStringLiteral("clienteDetailScreen"));

    editar_ = new QToolButton(this);
    editar_->setObjectName(QStringLiteral("editarCliente"));
    editar_->setText(QStringLiteral("✎"));
    editar_->setToolTip(QStringLiteral("Editar cliente"));
    editar_->setAccessibleName(QStringLiteral("Editar cliente"));
    editar_->setAutoRaise(true);
    app_theme::rol(editar_, "barraGrande");
    editar_->setCursor(Qt::PointingHandCursor);
    connect(editar_, &QToolButton::clicked, this, &ClienteDetailScreen::editar);
    addAction(editar_);

    auto* cuerpo = findChild<QWidget*>(QStringLiteral("clienteDetailCuerpo"));
    auto* scroll = new QScrollArea(cuerpo);
    scroll->setObjectName(QStringLiteral("clienteDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* lienzo = new QWidget;
    lienzo->setObjectName(QStringLiteral("clienteDetailLienzo"));
    scroll->setWidget(lienzo);
    auto* cuerpoLayout = new QVBoxLayout(cuerpo);
    cuerpoLayout->setContentsMargins(0, 0, 0, 0);
    cuerpoLayout->addWidget(scroll);

    auto* lienzoLayout = new QVBoxLayout(lienzo);
    lienzoLayout->setContentsMargins(24, 16, 24, 24);
    estado_ = new QWidget(lienzo);
    estado_->setObjectName(QStringLiteral("clienteEstado"));
    contenido_ = new QWidget(lienzo);
    contenido_->setObjectName(QStringLiteral("clienteContenido"));
    lienzoLayout->addWidget(estado_);
    lienzoLayout->addWidget(contenido_);
    lienzoLayout->addStretch(1);

    auto* bloques = new QVBoxLayout(contenido_);
    bloques->setContentsMargins(0, 0, 0, 0);
    bloques->setSpacing(12);
    cabecera_ = new QWidget(contenido_);
    cabecera_->setObjectName(QStringLiteral("clienteCabecera"));
    estadisticas_ = new QWidget(contenido_);
    estadisticas_->setObjectName(QStringLiteral("clienteEstadisticas"));
    cuenta_ = new QWidget(contenido_);
    cuenta_->setObjectName(QStringLiteral("clienteCuenta"));
    ventas_ = new QWidget(contenido_);
    ventas_->setObjectName(QStringLiteral("clienteVentas"));

    registrarPago_ = new QPushButton(QStringLiteral("Registrar pago"), contenido_);
    registrarPago_->setObjectName(QStringLiteral("registrarPago"));
    registrarPago_->setAccessibleName(registrarPago_->text());
    registrarPago_->setCursor(Qt::PointingHandCursor);
    connect(registrarPago_, &QPushButton::clicked, this, [this] { lanzar(this, registrarPago()); });
    auto* filaCuenta = new QHBoxLayout;
    filaCuenta->addWidget(tituloDeBloque(QStringLiteral("Cuenta corriente"), contenido_), 1);
    filaCuenta->addWidget(registrarPago_);

    bloques->addWidget(cabecera_);
    bloques->addWidget(tituloDeBloque(QStringLiteral("Total comprado"), contenido_));
    bloques->addWidget(estadisticas_);
    bloques->addLayout(filaCuenta);
    bloques->addWidget(cuenta_);
    bloques->addWidget(tituloDeBloque(QStringLiteral("Historial de ventas"), contenido_));
    bloques->addWidget(ventas_);

    auto& detalle = clienteDetailProvider(scope_, id_);
    auto& estadisticas = clienteEstadisticasProvider(scope_, id_);
    auto& cuenta = clienteCuentaCorrienteProvider(scope_, id_);
    auto& ventas = clienteVentasProvider(scope_, id_);
    connect(&detalle, &ProviderBase::changed, this, &ClienteDetailScreen::renderCliente);
    connect(&estadisticas, &ProviderBase::changed, this, &ClienteDetailScreen::renderEstadisticas);
    connect(&cuenta, &ProviderBase::changed, this, &ClienteDetailScreen::renderCuenta);
    connect(&ventas, &ProviderBase::changed, this, &ClienteDetailScreen::renderVentas);
    connect(&shell_, &SesionShell::cambio, this, &ClienteDetailScreen::aplicarPermisos);

    // The page always shows fresh data: every block reloads when it opens,
    // when it is shown again and after a pull that changed customers or sales.
    detalle.invalidate();
    estadisticas.invalidate();
    cuenta.invalidate();
    ventas.invalidate();
    mantenerAlDia(*this, scope, {LocalCliente::kTabla, LocalVenta::kTabla},
                  [&detalle, &estadisticas, &cuenta, &ventas] {
                      if (!detalle.value().isLoading()) detalle.invalidate();
                      if (!estadisticas.value().isLoading()) estadisticas.invalidate();
                      if (!cuenta.value().isLoading()) cuenta.invalidate();
                      if (!ventas.value().isLoading()) ventas.invalidate();
                  });
    aplicarPermisos();
}

void ClienteDetailScreen::aplicarPermisos()
{
    const std::optional<UsuarioSesion> u = shell_.usuario();
    editar_->setVisible(u && u->hasPermission(kModificarClientes));
    registrarPago_->setVisible(u && u->hasPermission(kActualizarCaja));
    editar_->setEnabled(clienteDetailProvider(scope_, id_).value().hasData());
}

void ClienteDetailScreen::renderCliente()
{
    const auto& v = clienteDetailProvider(scope_, id_).value();
    editar_->setEnabled(v.hasData());
    QVBoxLayout* estado = vaciar(estado_);
    if (!v.hasData()) {
        contenido_->hide();
        estado_->show();
        if (v.hasError())
            estado->addWidget(
                etiqueta(QStringLiteral("Error: ") + v.errorText(), estado_, QStringLiteral("clienteError")));
        else estado->addWidget(cargando(estado_, QStringLiteral("clienteCargando")));
        return;
    }
    estado_->hide();
    contenido_->show();

    const ClienteModel& c = v.value();
    QVBoxLayout* l = vaciar(cabecera_);
    auto* filaNombre = new QHBoxLayout;
    auto* nombre = etiqueta(c.nombre, cabecera_, QStringLiteral("clienteNombre"), "nombreFicha");
    nombre->setWordWrap(false);
    filaNombre->addWidget(nombre);
    if (!c.activo) {
        auto* chip = etiqueta(QStringLiteral("Inactivo"), cabecera_, QStringLiteral("clienteInactivo"), "chipInactivo");
        chip->setWordWrap(false);
        filaNombre->addWidget(chip);
    }
    filaNombre->addStretch(1);
    l->addLayout(filaNombre);
    const auto linea = [&](const QString& texto, const QString& name) {
        l->addWidget(etiqueta(texto, cabecera_, name, "textoFicha"));
    };
    linea(QStringLiteral("Condición IVA: ") + etiquetaCondicionIva(c.condicionIva),
          QStringLiteral("clienteCondicionIva"));
    const auto opcional = [&](const char* prefijo, const std::optional<QString>& valor, const char* name) {
        if (valor && !valor->isEmpty()) linea(QString::fromUtf8(prefijo) + *valor, QString::fromUtf8(name));
    };
    opcional("DNI/CUIT: ", c.dniCuit, "clienteDniCuit");
    opcional("Dirección: ", c.direccion, "clienteDireccion");
    opcional("Teléfono: ", c.telefono, "clienteTelefono");
    opcional("Email: ", c.email, "clienteEmail");
    opcional("Zona: ", c.zona, "clienteZona");
    if (c.porcentajeDescuento > 0)
        linea(QStringLiteral("Descuento: %1%").arg(c.porcentajeDescuento), QStringLiteral("clienteDescuento"));
}

void ClienteDetailScreen::renderEstadisticas()
{
    const auto& v = clienteEstadisticasProvider(scope_, id_).value();
    QVBoxLayout* l = vaciar(estadisticas_);
    if (v.hasError()) {
        l->addWidget(etiqueta(QStringLiteral("Error al cargar estadísticas: ") + v.errorText(), estadisticas_,
                              QStringLiteral("estadisticasError"), "error"));
        return;
    }
    if (!v.hasData()) {
        l->addWidget(cargando(estadisticas_, QStringLiteral("estadisticasCargando")));
        return;
    }
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    const ClienteEstadisticasModel& e = v.value();
    const std::pair<const char*, const ClienteResumenPeriodo*> periodos[]
        = {{"Hoy", &e.hoy}, {"Este mes", &e.mes}, {"Este año", &e.anio}};
    int i = 0;
    for (const auto& [titulo, p] : periodos) {
        auto* card = tarjeta(estadisticas_, QStringLiteral("estadistica%1").arg(i++));
        auto* cl = new QVBoxLayout(card);
        cl->addWidget(etiqueta(QString::fromUtf8(titulo), card, {}, "secundario"));
        cl->addWidget(etiqueta(pesosPlano(p->total), card, QStringLiteral("estadisticaTotal"), "cifra"));
        cl->addWidget(etiqueta(cantidadVentas(p->cantidad), card, QStringLiteral("estadisticaCantidad"), "secundario"));
        fila->addWidget(card, 1);
    }
    l->addLayout(fila);
}

void ClienteDetailScreen::renderCuenta()
{
    const auto& v = clienteCuentaCorrienteProvider(scope_, id_).value();
    QVBoxLayout* l = vaciar(cuenta_);
    if (!v.hasData()) {
        if (v.hasError())
            l->addWidget(etiqueta(QStringLiteral("Error al cargar cuenta corriente: ") + v.errorText(), cuenta_,
                                  QStringLiteral("cuentaError"), "error"));
        else l->addWidget(cargando(cuenta_, QStringLiteral("cuentaCargando")));
        return;
    }
    const ClienteCuentaCorrienteModel& c = v.value();
    auto* fila = new QHBoxLayout;
    auto* saldo
        = etiqueta(QStringLiteral("Saldo: ") + pesosPlano(c.saldo), cuenta_, QStringLiteral("cuentaSaldo"), "saldo");
    app_theme::tono(saldo, tonoDe(nivelSaldo(c.saldo, c.limite)));
    saldo->setWordWrap(false);
    fila->addWidget(saldo);
    if (c.limite)
        fila->addWidget(etiqueta(QStringLiteral("(límite ") + pesosPlano(*c.limite) + QStringLiteral(")"), cuenta_,
                                 QStringLiteral("cuentaLimite"), "secundario"));
    fila->addStretch(1);
    l->addLayout(fila);
    if (v.hasError())
        l->addWidget(etiqueta(QStringLiteral("Error al cargar cuenta corriente: ") + v.errorText(), cuenta_,
                              QStringLiteral("cuentaError"), "error"));
    if (c.movimientos.data.isEmpty()) {
        l->addWidget(etiqueta(QStringLiteral("Todavía no tiene movimientos."), cuenta_,
                              QStringLiteral("cuentaSinMovimientos"), "secundario"));
        return;
    }
    auto* lista = tarjeta(cuenta_, QStringLiteral("cuentaMovimientos"));
    auto* ll = new QVBoxLayout(lista);
    ll->setSpacing(0);
    for (const CuentaCorrienteMovimientoModel& m : c.movimientos.data)
        ll->addWidget(new MovimientoCtaCteItem(m, lista));
    l->addWidget(lista);
}

void ClienteDetailScreen::renderVentas()
{
    const auto& v = clienteVentasProvider(scope_, id_).value();
    QVBoxLayout* l = vaciar(ventas_);
    if (v.hasError()) {
        l->addWidget(etiqueta(QStringLiteral("Error al cargar ventas: ") + v.errorText(), ventas_,
                              QStringLiteral("ventasError"), "error"));
        return;
    }
    if (!v.hasData()) {
        l->addWidget(cargando(ventas_, QStringLiteral("ventasCargando")));
        return;
    }
    if (v.value().data.isEmpty()) {
        l->addWidget(
            etiqueta(QStringLiteral("Todavía no tiene ventas."), ventas_, QStringLiteral("ventasVacio"), "secundario"));
        return;
    }
    auto* lista = new QWidget(ventas_);
    lista->setObjectName(QStringLiteral("ventasLista"));
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(6);
    for (const VentaModel& venta : v.value().data) {
        auto* row = new VentaHistorialItem(venta, lista);
        const QString ventaId = venta.id;
        connect(row, &QPushButton::clicked, this, [this, ventaId] {
            if (Navigator* nav = Navigator::of(this)) nav->push(new VentaDetailScreen(scope_, ventaId));
        });
        ll->addWidget(row);
    }
    l->addWidget(lista);
}

void ClienteDetailScreen::editar()
{
    const auto& v = clienteDetailProvider(scope_, id_).value();
    const std::optional<UsuarioSesion> u = shell_.usuario();
    if (!v.hasData() || !u || !u->hasPermission(kModificarClientes)) return;
    if (Navigator* nav = Navigator::of(this)) nav->push(new ClienteFormScreen(scope_, v.value()));
}

QCoro::Task<> ClienteDetailScreen::registrarPago()
{
    const std::optional<UsuarioSesion> u = shell_.usuario();
    if (!u || !u->hasPermission(kActualizarCaja)) co_return;
    const auto& cuenta = clienteCuentaCorrienteProvider(scope_, id_).value();
    const qint64 saldo = cuenta.hasData() ? cuenta.value().saldo : 0;

    QPointer<ClienteDetailScreen> self(this);
    QPointer<PagoCtaCteDialog> dialogo = new PagoCtaCteDialog(saldo, this);
    co_await esperarDialogo(dialogo.data());
    if (!self || !dialogo) co_return;
    const std::optional<PagoCtaCteDialog::Resultado> r = dialogo->resultado();
    if (!r) co_return;

    AppScope& scope = scope_;
    const QString id = id_;
    PagoBorrador pago = *r;
    try {
        co_await clientesRepositoryProvider(scope).registrarPago(id, std::move(pago));
        clienteCuentaCorrienteProvider(scope, id).invalidate();
        if (!self) co_return;
        snack_bar::mostrar(this, QStringLiteral("Pago registrado"));
    } catch (const std::exception& e) {
        if (!self) co_return;
        snack_bar::mostrar(this, QStringLiteral("No se pudo registrar: ") + textoPago(e));
    }
}
