/*
 * Lists payment charges page by page under a row of filter chips. cargar records the request,
 * clears the state when replacing, redraws, and launches correrCarga. correrCarga awaits the
 * repository, drops the result if the screen is gone or a newer load has started, then stores or
 * appends the rows and redraws. mostrar keeps the row widgets in step with cobros_, adding only
 * the new rows unless the list shrank, and picks one of four pages (loading, error, empty, list);
 * under the rows, a footer shows a spinner, a retry button or "Cargar más".
 */
#include "screens/ventas/point_cobros_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/progress_ring.h"
#include "screens/ventas/venta_detail_screen.h"
#include "services/mercadopago_repository.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString etiquetaEstado(const QString& estado)
{
    if (estado == QLatin1String("aprobado")) return QStringLiteral("Aprobado");
    if (estado == QLatin1String("rechazado")) return QStringLiteral("Rechazado");
    if (estado == QLatin1String("cancelado")) return QStringLiteral("Cancelado");
    if (estado == QLatin1String("devuelto")) return QStringLiteral("Devuelto");
    // Any other state, including "esperando", is shown as "Pendiente".
    return QStringLiteral("Pendiente");
}

QIcon iconoDe(const QString& estado)
{
    if (estado == QLatin1String("aprobado")) return iconoEstado(IconoEstado::Tilde, colores::deTono("exito"));
    if (estado == QLatin1String("rechazado")) return iconoEstado(IconoEstado::Cruz, colores::deTono("peligro"));
    if (estado == QLatin1String("cancelado")) return iconoEstado(IconoEstado::Bloqueo, colores::deTono("tenue"));
    if (estado == QLatin1String("devuelto")) return iconoEstado(IconoEstado::Deshacer, colores::deTono("devuelto"));
    // Unknown states fall back to the clock, as in etiquetaEstado.
    return iconoEstado(IconoEstado::Reloj, colores::deTono("alerta"));
}

// A row that opens its sale: a button as tall as its lines, pressed by Enter too.
class FilaCobro : public QPushButton {
public:
    using QPushButton::QPushButton;
    // The height comes from the layout's lines, which a bare push button's hint would not account
    // for.
    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QPushButton::sizeHint()); }
    QSize minimumSizeHint() const override
    {
        return QSize(QPushButton::minimumSizeHint().width(), layout()->minimumSize().height());
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // click() emits clicked, so Enter opens the sale just as a mouse click does.
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

QPushButton* boton(const QString& texto, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QList<PointCobrosScreen::Filtro> PointCobrosScreen::filtros()
{
    // A chip's index in this list is both its button id and filtro_, so the order is significant.
    // A missing state sends no state filter, and the last flag asks for charges without a sale;
    // "Pendientes" sends "esperando".
    return {
        {QStringLiteral("Todos"), std::nullopt, false},
        {QStringLiteral("Aprobados"), QStringLiteral("aprobado"), false},
        {QStringLiteral("Rechazados"), QStringLiteral("rechazado"), false},
        {QStringLiteral("Cancelados"), QStringLiteral("cancelado"), false},
        {QStringLiteral("Pendientes"), QStringLiteral("esperando"), false},
        {QStringLiteral("Devueltos"), QStringLiteral("devuelto"), false},
        {QStringLiteral("Sin venta"), std::nullopt, true},
    };
}

PointCobrosScreen::Fila PointCobrosScreen::fila(const PointCobroModel& cobro)
{
    Fila f;
    const QString etiqueta = etiquetaEstado(cobro.estado);
    // Every state shown as "Pendiente" becomes "pendiente", so the property and icon use one
    // value; for example, "esperando" gives "Pendiente" and the clock icon.
    f.estado = etiqueta == QLatin1String("Pendiente") ? QStringLiteral("pendiente") : cobro.estado;
    f.titulo = pesosPlano(cobro.monto) + QStringLiteral(" · ") + etiqueta;
    QString cuando = cobro.createdAt ? fechaHoraCorta(*cobro.createdAt) : QString();
    // With only a user, the line is the user; with both, it reads "date · user"; with neither, no
    // line is added.
    if (cobro.usuario && !cobro.usuario->isEmpty())
        cuando = cuando.isEmpty() ? *cobro.usuario : cuando + QStringLiteral(" · ") + *cobro.usuario;
    if (!cuando.isEmpty()) f.lineas.append(cuando);
    // Three exclusive cases: charged without a sale (flagged for its own tone), no sale at all, or
    // a sale; for example, number 42 cancelled gives "Venta #42 (anulada)".
    if (cobro.cobradoSinVenta()) {
        f.lineas.append(QString::fromUtf8(kCobradoSinVenta));
        f.sinVentaRegistrada = true;
    } else if (!cobro.tieneVenta()) {
        f.lineas.append(QStringLiteral("Sin venta"));
    } else {
        QString venta = cobro.ventaNumero ? QStringLiteral("Venta #") + QString::number(*cobro.ventaNumero)
                                          : QStringLiteral("Venta");
        if (cobro.ventaAnulada()) venta += QStringLiteral(" (anulada)");
        f.lineas.append(venta);
    }
    if (cobro.mpPaymentId && !cobro.mpPaymentId->isEmpty())
        f.lineas.append(QStringLiteral("Pago en Mercado Pago: ") + *cobro.mpPaymentId);
    return f;
}

PointCobrosScreen::PointCobrosScreen(AppScope& scope, QWidget* parent) : PointCobrosScreen(scope, new QWidget, parent)
{
}

PointCobrosScreen::PointCobrosScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QString::fromUtf8(kTitulo), body, AppSection::ventas, parent), scope_(scope)
{
    setObjectName(QStringLiteral("pointCobrosScreen"));
    const PaginaDesplazable pagina = paginaDesplazable(body, 900);
    QVBoxLayout* columna = pagina.columna;

    // The chips: an exclusive group, so the arrow keys move between them and Space chooses.
    auto* filaChips = new QHBoxLayout;
    filaChips->setSpacing(8);
    chips_ = new QButtonGroup(this);
    chips_->setExclusive(true);
    const QList<Filtro> todos = filtros();
    for (int i = 0; i < todos.size(); ++i) {
        auto* chip = boton(todos[i].etiqueta, QStringLiteral("filtro%1").arg(i), pagina.pagina);
        app_theme::rol(chip, "chip");
        chip->setCheckable(true);
        chip->setChecked(i == 0);
        chip->setCursor(Qt::PointingHandCursor);
        chips_->addButton(chip, i);
        filaChips->addWidget(chip);
    }
    filaChips->addStretch(1);
    columna->addLayout(filaChips);
    connect(chips_, &QButtonGroup::idClicked, this, &PointCobrosScreen::elegirFiltro);

    // Pages are added in the order 0 loading, 1 error, 2 empty, 3 list, and mostrar chooses them
    // by these indices.
    vistas_ = new QStackedWidget(pagina.pagina);
    columna->addWidget(vistas_, 1);

    auto* cargandoVista = new QWidget;
    auto* cv = new QVBoxLayout(cargandoVista);
    cargandoVacio_ = new ProgressRing(36, 3.5, colores::kAzul, cargandoVista);
    cargandoVacio_->setObjectName(QStringLiteral("cargandoCobros"));
    cargandoVacio_->setAccessibleName(QStringLiteral("Cargando"));
    cv->addStretch(1);
    cv->addWidget(cargandoVacio_, 0, Qt::AlignHCenter);
    cv->addStretch(2);
    vistas_->addWidget(cargandoVista);

    errorVacio_ = new QWidget;
    auto* ev = new QVBoxLayout(errorVacio_);
    auto* textoError = new QLabel(QString::fromUtf8(kErrorCarga), errorVacio_);
    textoError->setObjectName(QStringLiteral("errorCobros"));
    textoError->setAlignment(Qt::AlignCenter);
    auto* reintentar = boton(QStringLiteral("Reintentar"), QStringLiteral("reintentarCobros"), errorVacio_);
    // Retrying repeats the last request with the same page and the same replace flag.
    connect(reintentar, &QPushButton::clicked, this, [this] { cargar(ultimaPagina_, ultimaReemplaza_); });
    ev->addStretch(1);
    ev->addWidget(textoError);
    ev->addWidget(reintentar, 0, Qt::AlignHCenter);
    ev->addStretch(2);
    vistas_->addWidget(errorVacio_);

    vacio_ = new QLabel(QString::fromUtf8(kVacio));
    vacio_->setObjectName(QStringLiteral("sinCobros"));
    vacio_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    app_theme::rol(vacio_, "secundario");
    vistas_->addWidget(vacio_);

    lista_ = new QWidget;
    lista_->setObjectName(QStringLiteral("listaCobros"));
    lista_->setAccessibleName(QString::fromUtf8(kTitulo));
    auto* lv = new QVBoxLayout(lista_);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(8);
    filas_ = new QVBoxLayout;
    filas_->setSpacing(8);
    lv->addLayout(filas_);
    // The footer lives inside the list page, so it shows only when there are rows; an empty list
    // uses the full pages instead.
    pie_ = new QWidget(lista_);
    pie_->setObjectName(QStringLiteral("pieCobros"));
    auto* pv = new QHBoxLayout(pie_);
    cargandoPie_ = new ProgressRing(24, 3, colores::kAzul, pie_);
    cargandoPie_->setObjectName(QStringLiteral("cargandoMasCobros"));
    cargandoPie_->setAccessibleName(QStringLiteral("Cargando"));
    reintentarPie_ = boton(QStringLiteral("Reintentar"), QStringLiteral("reintentarMasCobros"), pie_);
    cargarMas_ = boton(QStringLiteral("Cargar más"), QStringLiteral("cargarMasCobros"), pie_);
    pv->addStretch(1);
    pv->addWidget(cargandoPie_);
    pv->addWidget(reintentarPie_);
    pv->addWidget(cargarMas_);
    pv->addStretch(1);
    lv->addWidget(pie_);
    lv->addStretch(1);
    vistas_->addWidget(lista_);
    connect(reintentarPie_, &QPushButton::clicked, this, [this] { cargar(ultimaPagina_, ultimaReemplaza_); });
    // "Cargar más" appends the page after the last one received.
    connect(cargarMas_, &QPushButton::clicked, this, [this] { cargar(paginaActual_ + 1, false); });

    controlActualizar(*this, [this] { actualizar(); });
    cargar(1, true);
}

void PointCobrosScreen::actualizar()
{
    cargar(1, true);
}

void PointCobrosScreen::elegirFiltro(int indice)
{
    // Clicking the chip already chosen does not reload.
    if (indice == filtro_) return;
    filtro_ = indice;
    cargar(1, true);
}

void PointCobrosScreen::cargar(int pagina, bool reemplazar)
{
    // Each call takes a new number, and only the reply of the latest call is applied. Example: a
    // filter change while page 2 loads takes number 4, so the reply carrying number 3 is dropped.
    const int secuencia = ++secuencia_;
    ultimaPagina_ = pagina;
    ultimaReemplaza_ = reemplazar;
    cargando_ = true;
    fallo_ = false;
    // Replacing clears the rows first, so mostrar shows the full loading page; appending keeps the
    // rows and shows the footer spinner.
    if (reemplazar) {
        cobros_.clear();
        hayMas_ = false;
    }
    mostrar();
    lanzar(this, correrCarga(secuencia, filtros().value(filtro_), pagina, reemplazar));
}

QCoro::Task<> PointCobrosScreen::correrCarga(int secuencia, Filtro filtro, int pagina, bool reemplazar)
{
    QPointer<PointCobrosScreen> self(this);
    MercadoPagoRepository& repo = mercadoPagoRepositoryProvider(scope_);
    std::optional<PaginatedResponse<PointCobroModel>> respuesta;
    try {
        respuesta = co_await repo.listarCobros(filtro.estado, pagina, filtro.sinVenta);
    } catch (const std::exception&) {
        // Shown below as the failure row.
    }
    // A stale or orphaned reply leaves cargando_ and the rows untouched, so the newer load still
    // owns them.
    if (!self || secuencia != secuencia_) co_return;
    cargando_ = false;
    // A thrown error leaves respuesta empty and ends up here as a failure.
    if (!respuesta) {
        fallo_ = true;
    } else {
        if (reemplazar) cobros_ = respuesta->data;
        else cobros_.append(respuesta->data);
        paginaActual_ = respuesta->currentPage;
        // Example: page 2 of 5 sets hayMas_, while page 5 of 5 clears it.
        hayMas_ = respuesta->currentPage < respuesta->lastPage;
    }
    mostrar();
}

QWidget* PointCobrosScreen::crearFila(const PointCobroModel& cobro)
{
    const Fila f = fila(cobro);
    // A charge that paid a sale is a button that opens the sale.
    QWidget* tarjeta = nullptr;
    // Only charges tied to a sale become focusable buttons that push the sale's page; the others
    // are plain frames.
    if (cobro.tieneVenta()) {
        auto* boton = new FilaCobro(lista_);
        app_theme::rol(boton, "filaFicha");
        boton->setCursor(Qt::PointingHandCursor);
        boton->setAutoDefault(false);
        const QString ventaId = *cobro.ventaId;
        connect(boton, &QPushButton::clicked, this, [this, ventaId] {
            if (Navigator* nav = Navigator::of(this)) nav->push(new VentaDetailScreen(scope_, ventaId));
        });
        tarjeta = boton;
    } else {
        auto* frame = new QFrame(lista_);
        app_theme::rol(frame, "tarjeta");
        tarjeta = frame;
    }
    tarjeta->setObjectName(QStringLiteral("cobro_") + cobro.id);
    // Screen readers hear the title and each line joined by ". ".
    tarjeta->setAccessibleName(f.titulo + QStringLiteral(". ") + f.lineas.join(QStringLiteral(". ")));
    tarjeta->setProperty("estado", f.estado);
    auto* h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(14);
    auto* icono = new QLabel(tarjeta);
    icono->setObjectName(QStringLiteral("iconoCobro"));
    icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    icono->setPixmap(iconoDe(f.estado).pixmap(28, 28));
    h->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(f.titulo, tarjeta);
    titulo->setObjectName(QStringLiteral("tituloCobro"));
    titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    titulo->setTextFormat(Qt::PlainText);
    app_theme::rol(titulo, "negrita");
    textos->addWidget(titulo);
    for (int i = 0; i < f.lineas.size(); ++i) {
        auto* linea = new QLabel(f.lineas[i], tarjeta);
        linea->setObjectName(QStringLiteral("lineaCobro%1").arg(i));
        linea->setAttribute(Qt::WA_TransparentForMouseEvents);
        linea->setTextFormat(Qt::PlainText);
        linea->setWordWrap(true);
        // Only the line for a charge without a recorded sale gets its own tone; every other line
        // is secondary.
        if (f.sinVentaRegistrada && f.lineas[i] == QLatin1String(kCobradoSinVenta)) app_theme::tono(linea, "sinVenta");
        else app_theme::rol(linea, "secundario");
        textos->addWidget(linea);
    }
    h->addLayout(textos, 1);
    return tarjeta;
}

void PointCobrosScreen::mostrar()
{
    // Rows: cleared when the list was replaced, then the new ones added.
    if (filasMostradas_ > cobros_.size() || (filasMostradas_ > 0 && cobros_.isEmpty())) {
        // takeAt(0) repeats until the layout is empty; each row widget is deleted, then its layout
        // item.
        while (QLayoutItem* item = filas_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        filasMostradas_ = 0;
    }
    // Only indexes not yet shown get widgets; for example, 20 shown and 40 stored creates rows 20
    // to 39.
    for (qsizetype i = filasMostradas_; i < cobros_.size(); ++i) filas_->addWidget(crearFila(cobros_[i]));
    filasMostradas_ = int(cobros_.size());

    // The state pages are chosen only while there are no rows; once rows exist, the list page
    // stays and the footer reports the state.
    if (cobros_.isEmpty()) {
        if (cargando_) vistas_->setCurrentIndex(0);
        else if (fallo_) vistas_->setCurrentIndex(1);
        else vistas_->setCurrentIndex(2);
    } else {
        vistas_->setCurrentIndex(3);
    }
    // The footer shows while loading, after a failure, or when more pages remain; it holds one
    // control at a time, with loading first, then retry, then "Cargar más".
    pie_->setVisible(cargando_ || fallo_ || hayMas_);
    cargandoPie_->setVisible(cargando_);
    reintentarPie_->setVisible(!cargando_ && fallo_);
    cargarMas_->setVisible(!cargando_ && !fallo_ && hayMas_);
}
