/*
 * Builds the member's check-in list inside the scaffold body and runs its paging. recargar and
 * cargarMas both start cargar, which fetches one page from the repository and then either replaces
 * the rows (page 1) or appends them (a later page). The paging state (ingresos_, ultimaPagina_,
 * hayMas_, cargando_, falloMas_) is written by cargar and read by mostrarPie, which decides what
 * the footer under the rows shows. Each load takes a new secuencia_ value, and only the newest
 * load may change the list.
 */
#include "screens/ingresos/socio_ingresos_screen.h"

#include "core/network/paginated_response.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/progress_ring.h"
#include "providers/ingresos_providers.h"
#include "screens/ingresos/widgets/ingreso_item.h"
#include "services/ingresos_repository.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCargarMas = QStringLiteral("Cargar más");
const QString kReintentar = QStringLiteral("Reintentar");
}  // namespace

// Creates the body widget first, so the scaffold can be built around it before the private
// constructor fills it.
SocioIngresosScreen::SocioIngresosScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* parent)
    : SocioIngresosScreen(scope, std::move(socioId), std::move(socioNombre), new QWidget, parent)
{
}

SocioIngresosScreen::SocioIngresosScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* body,
                                         QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Entradas de ") + socioNombre, body, AppSection::clientes, parent),
      scope_(scope), socioId_(std::move(socioId))
{
    setObjectName(QStringLiteral("socioIngresosScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    lista_ = new ListaIngresos(QStringLiteral("listaEntradas"), body);
    col->addWidget(lista_, 1);
    // The "Reintentar" on the list's message page always starts again from page 1.
    connect(lista_, &ListaIngresos::reintentar, this, &SocioIngresosScreen::recargar);

    pie_ = new QWidget;
    pie_->setObjectName(QStringLiteral("pieEntradas"));
    auto* pl = new QHBoxLayout(pie_);
    pl->setContentsMargins(0, 4, 0, 4);
    cargarMas_ = new QPushButton(kCargarMas, pie_);
    cargarMas_->setObjectName(QStringLiteral("cargarMas"));
    cargarMas_->setAccessibleName(kCargarMas);
    cargarMas_->setAutoDefault(true);
    app_theme::rol(cargarMas_, "botonContorno");
    // The spinner and the button share the footer, and mostrarPie shows at most one of them.
    cargandoMas_ = new ProgressRing(28, 3, colores::kAzul, pie_);
    cargandoMas_->setObjectName(QStringLiteral("cargandoMas"));
    pl->addStretch(1);
    pl->addWidget(cargarMas_);
    pl->addWidget(cargandoMas_);
    pl->addStretch(1);
    // The list reparents the footer and keeps it under the last row.
    lista_->setPie(pie_);
    connect(cargarMas_, &QPushButton::clicked, this, &SocioIngresosScreen::cargarMas);

    // A refresh goes through recargar, the same path as the first load below.
    controlActualizar(*this, [this] { recargar(); });
    recargar();
}

void SocioIngresosScreen::recargar()
{
    // recargar does not check cargando_: the new sequence number makes any load still running drop
    // its reply.
    lanzar(this, cargar(1));
}

void SocioIngresosScreen::cargarMas()
{
    // After a failed later page, hayMas_ and ultimaPagina_ keep their values, so "Reintentar" asks
    // for the same page again.
    if (cargando_ || !hayMas_) return;
    lanzar(this, cargar(ultimaPagina_ + 1));
}

QCoro::Task<> SocioIngresosScreen::cargar(int pagina)
{
    const quint64 secuencia = ++secuencia_;
    cargando_ = true;
    falloMas_ = false;
    // The whole-list spinner shows only while nothing is loaded; with rows present, the footer
    // spinner shows instead.
    if (ingresos_.isEmpty()) lista_->cargando();
    mostrarPie();
    // The screen can be destroyed while the request is awaited, so it is checked through this
    // pointer afterwards.
    QPointer<SocioIngresosScreen> self(this);
    IngresosRepository& repo = ingresosRepositoryProvider(scope_);
    const QString socioId = socioId_;
    std::optional<PaginatedResponse<IngresoModel>> respuesta;
    try {
        PaginatedResponse<IngresoModel> r = co_await repo.ingresosDeSocio(socioId, pagina);
        respuesta = std::move(r);
    } catch (const std::exception&) {
        // Any std::exception counts as "no reply", and what happens next depends on the page.
        respuesta.reset();
    }
    if (!self) co_return;
    // Emitted even for a reply that the sequence check below then throws away.
    Q_EMIT paginaRecibida(pagina);
    // A newer load (a reload during "Cargar más") owns the list now.
    if (secuencia != secuencia_) co_return;
    // Only the newest load clears cargando_, so a stale reply never hides the spinner of a newer
    // load.
    cargando_ = false;
    if (!respuesta) {
        // A failed page 1 drops everything; hayMas_ = false and the empty list keep the footer
        // hidden behind the error message.
        if (pagina == 1) {
            ingresos_.clear();
            ultimaPagina_ = 0;
            hayMas_ = false;
            lista_->mensaje(QStringLiteral("No pudimos cargar las entradas."), true, true);
        } else {
            // A failed later page keeps the rows shown and turns the footer button into
            // "Reintentar".
            falloMas_ = true;
        }
        mostrarPie();
        co_return;
    }
    QList<DatosIngreso> filas;
    for (const IngresoModel& i : respuesta->data) filas.append(DatosIngreso::deSocio(i));
    if (pagina == 1) {
        ingresos_ = respuesta->data;
        if (ingresos_.isEmpty()) lista_->mensaje(QStringLiteral("Todavía no tiene entradas."), false);
        else lista_->mostrar(filas);
    } else {
        ingresos_.append(respuesta->data);
        lista_->agregar(filas);
    }
    ultimaPagina_ = pagina;
    // For example, currentPage 2 of lastPage 3 leaves more to load, while 3 of 3 hides "Cargar
    // más".
    hayMas_ = respuesta->currentPage < respuesta->lastPage;
    mostrarPie();
}

void SocioIngresosScreen::mostrarPie()
{
    const bool conFilas = !ingresos_.isEmpty();
    cargandoMas_->setVisible(conFilas && cargando_);
    // For example, with rows, no load running, no more pages and no failure, both the spinner and
    // the button are hidden.
    cargarMas_->setVisible(conFilas && !cargando_ && (hayMas_ || falloMas_));
    const QString texto = falloMas_ ? kReintentar : kCargarMas;
    cargarMas_->setText(texto);
    cargarMas_->setAccessibleName(texto);
    // isVisibleTo is used because the footer itself may be hidden at this point, and then
    // isVisible would be false for both.
    pie_->setVisible(cargandoMas_->isVisibleTo(pie_) || cargarMas_->isVisibleTo(pie_));
}
