/*
 * Builds the expirations screen: a three-button exclusive selector above a stack that shows either
 * one row list fed by two providers ("Por vencer" and "Vencidos") or the absentees widget. elegir
 * switches the view, starts the "Por vencer" provider on first use because its summary also feeds
 * the counts in the selector labels, and reloads the chosen provider when the view changes. A
 * provider's change redraws the list only when that provider belongs to the shown view, and always
 * redraws the counts. A row click pushes the member's page, and closing that page reloads every
 * started list; the WhatsApp signal runs a coroutine that reports a failed launch in a snack bar.
 */
#include "screens/vencimientos/vencimientos_screen.h"

#include "core/enlace_externo.h"
#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/snack_bar.h"
#include "providers/vencimientos_providers.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/vencimientos/widgets/fila_vencimiento.h"
#include "screens/vencimientos/widgets/lista_ausentes.h"
#include "services/vencimientos_repository.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kPorVencerTexto = QStringLiteral("Por vencer");
const QString kVencidosTexto = QStringLiteral("Vencidos");
const QString kAusentesTexto = QStringLiteral("Ausentes");

// Text and accessible name are kept equal, so screen readers also hear the counts added by
// mostrarConteos.
void rotular(QAbstractButton* b, const QString& texto)
{
    b->setText(texto);
    b->setAccessibleName(texto);
}

}  // namespace

// The body widget is created here so the private constructor can hand it to AppScaffold and then
// lay out its contents.
VencimientosScreen::VencimientosScreen(AppScope& scope, QWidget* parent)
    : VencimientosScreen(scope, new QWidget, parent)
{
}

VencimientosScreen::VencimientosScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Vencimientos"), body, AppSection::vencimientos, parent), scope_(scope),
      porVencer_(new VencimientosProvider(scope, VencimientosRepository::kPorVencer, this)),
      vencidos_(new VencimientosProvider(scope, VencimientosRepository::kVencidos, this))
{
    setObjectName(QStringLiteral("vencimientosScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    // The selector: the arrows move between the three and choose.
    auto* fila = new QHBoxLayout;
    fila->setSpacing(0);
    selector_ = new QButtonGroup(this);
    selector_->setExclusive(true);
    const QList<QPair<QString, QString>> opciones{{QStringLiteral("selectorPorVencer"), kPorVencerTexto},
                                                  {QStringLiteral("selectorVencidos"), kVencidosTexto},
                                                  {QStringLiteral("selectorAusentes"), kAusentesTexto}};
    // Each button's id is its index, which matches the Vista values 0, 1 and 2, so idClicked
    // passes a Vista straight to elegir.
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new QPushButton(body);
        b->setObjectName(opciones[i].first);
        rotular(b, opciones[i].second);
        b->setCheckable(true);
        b->setMinimumHeight(36);
        b->setCursor(Qt::PointingHandCursor);
        app_theme::rol(b, "segmento");
        selector_->addButton(b, i);
        fila->addWidget(b);
    }
    fila->addStretch(1);
    col->addLayout(fila);
    connect(selector_, &QButtonGroup::idClicked, this, &VencimientosScreen::elegir);

    paginas_ = new QStackedWidget(body);
    // A single list serves both "Por vencer" and "Vencidos"; only the provider read by
    // mostrarLista differs.
    lista_ = new ListaFilas(QStringLiteral("filasVencimientos"), paginas_);
    ausentes_ = new ListaAusentes(scope, paginas_);
    paginas_->addWidget(lista_);
    paginas_->addWidget(ausentes_);
    col->addWidget(paginas_, 1);

    // The absentees' inner list forwards to the same handlers, so rows behave alike in all three
    // views.
    for (ListaFilas* l : {lista_, ausentes_->lista()}) {
        connect(l, &ListaFilas::abrir, this, &VencimientosScreen::abrirSocio);
        connect(l, &ListaFilas::escribir, this, [this](const QString& url) { lanzar(this, escribir(url)); });
    }
    for (VencimientosProvider* p : {porVencer_, vencidos_}) {
        // The captured provider is compared with the shown view's provider, so a reply for the
        // hidden list leaves the rows alone; the counts are redrawn anyway because they may come
        // from either provider.
        connect(p, &ProviderBase::changed, this, [this, p] {
            if (providerDe(vista_) == p) mostrarLista();
            mostrarConteos();
        });
    }

    // providerDe is not null in the else branch, because vista_ there is "Por vencer" or
    // "Vencidos".
    controlActualizar(*this, [this] {
        if (vista_ == kAusentes) ausentes_->recargar();
        else providerDe(vista_)->invalidate();
    });
    setFocusProxy(selector_->button(kPorVencer));
    // vista_ is already kPorVencer, but porVencer_ has not started, so cambio is true and the
    // first load begins.
    elegir(kPorVencer);
}

QPushButton* VencimientosScreen::selector(int vista) const
{
    return qobject_cast<QPushButton*>(selector_->button(vista));
}

VencimientosProvider* VencimientosScreen::providerDe(int vista) const
{
    if (vista == kPorVencer) return porVencer_;
    if (vista == kVencidos) return vencidos_;
    // The absentees view, or any other number, has no provider here; callers branch on kAusentes
    // or check for null.
    return nullptr;
}

void VencimientosScreen::elegir(int vista)
{
    // Clicking the button already chosen does not reload anything, except on the very first call.
    const bool cambio = vista != vista_ || !porVencer_->started();
    vista_ = vista;
    // Programmatic calls check the button themselves; after a click it is already checked.
    if (QAbstractButton* b = selector_->button(vista); b && !b->isChecked()) b->setChecked(true);
    // The counts of the labels come from "Por vencer" while the absentees show.
    if (!porVencer_->started()) porVencer_->invalidate();
    if (vista == kAusentes) {
        paginas_->setCurrentWidget(ausentes_);
        if (cambio) ausentes_->elegir(ausentes_->dias());
    } else {
        paginas_->setCurrentWidget(lista_);
        VencimientosProvider* p = providerDe(vista);
        // "Por vencer" is never invalidated here: it was started above and stays loaded for the
        // counts, so returning to it shows its current value, while "Vencidos" reloads on every
        // switch to it.
        if (cambio && p != porVencer_) p->invalidate();
        mostrarLista();
    }
    mostrarConteos();
}

void VencimientosScreen::mostrarLista()
{
    VencimientosProvider* p = providerDe(vista_);
    if (!p) return;
    const auto& v = p->value();
    // An error is checked before data, so a failed reload shows the error message instead of the
    // old rows; with neither error nor data the spinner shows.
    if (v.hasError()) {
        lista_->mensaje(QStringLiteral("No pudimos cargar los vencimientos."), true);
    } else if (v.hasData()) {
        const VencimientosModel& m = v.value();
        if (m.data.isEmpty()) {
            // For example, avisoDias 7 gives "Nadie vence en los próximos 7 días."
            lista_->mensaje(vista_ == kPorVencer
                                ? QStringLiteral("Nadie vence en los próximos %1 días.").arg(m.avisoDias)
                                : QStringLiteral("No hay vencidos en los últimos %1 días.").arg(m.diasVencidos),
                            false);
        } else {
            QList<DatosFila> filas;
            for (const VencimientoModel& f : m.data) filas.append(DatosFila::de(f));
            lista_->mostrarFilas(filas);
        }
    } else {
        lista_->cargando();
    }
}

void VencimientosScreen::mostrarConteos()
{
    // The summary of the list shown ("Por vencer" while the absentees show);
    // while a list loads for the first time, the other's summary stays.
    std::optional<VencimientosModel> resumen;
    // Traced: on "Vencidos" with its data, its own summary is used; while "Vencidos" loads for the
    // first time, "Por vencer" is used; on "Por vencer" before its data, an already started
    // "Vencidos" is used.
    if (vista_ == kVencidos) resumen = vencidos_->value().valueOrNone();
    if (!resumen) resumen = porVencer_->value().valueOrNone();
    if (!resumen && vista_ != kVencidos && vencidos_->started()) resumen = vencidos_->value().valueOrNone();
    if (!resumen) {
        rotular(selector_->button(kPorVencer), kPorVencerTexto);
        rotular(selector_->button(kVencidos), kVencidosTexto);
        return;
    }
    // Both counts come from the same summary; for example, porVencer 5 and vencidos 2 give "Por
    // vencer (5)" and "Vencidos (2)".
    rotular(selector_->button(kPorVencer), kPorVencerTexto + QStringLiteral(" (%1)").arg(resumen->porVencer));
    rotular(selector_->button(kVencidos), kVencidosTexto + QStringLiteral(" (%1)").arg(resumen->vencidos));
}

void VencimientosScreen::recargar()
{
    // Only started providers reload, so a "Vencidos" list never visited stays unloaded.
    for (VencimientosProvider* p : {porVencer_, vencidos_})
        if (p->started()) p->invalidate();
    ausentes_->recargar();
}

void VencimientosScreen::abrirSocio(const QString& socioId)
{
    Navigator* nav = Navigator::of(this);
    // Nothing is pushed unless this screen is on top, so a click that arrives while another page
    // is shown does not stack a second page.
    if (!nav || !nav->isTop(this)) return;
    auto* pagina = new SocioDetailScreen(scope_, socioId);
    QPointer<VencimientosScreen> self(this);
    // On return (the member's page closes) the lists may have changed: a renewal, a new phone.
    connect(pagina, &QObject::destroyed, this, [self] {
        // The QPointer check guards the reload in case the screen is gone when the member's page
        // is destroyed.
        if (self) self->recargar();
    });
    nav->push(pagina);
}

QCoro::Task<> VencimientosScreen::escribir(QString url)
{
    QPointer<VencimientosScreen> self(this);
    // With no launcher on the platform, abierto stays false and the failure message shows.
    UrlLauncher* urls = scope_.platform().urls;
    bool abierto = false;
    try {
        if (urls) abierto = co_await abrirEnlaceExterno(*urls, url);
    } catch (const std::exception&) {
        abierto = false;
    }
    // After the await the screen may have been destroyed; the QPointer check keeps the snack bar
    // from touching it.
    if (self && !abierto) snack_bar::mostrar(this, QStringLiteral("No se pudo abrir WhatsApp."));
}
