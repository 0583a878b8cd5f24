/*
 * Shows a member's routines as one of four stacked pages (loading, error, empty, list), switched
 * by mostrarEstado each time rutinasDelSocioProvider changes. A card opens RutinaScreen. With the
 * permission, "Nueva rutina" pushes the editor, and once the editor's routine is saved, that
 * routine's page is pushed. A change of session only updates the button and the empty text through
 * actualizarPermisos.
 */
#include "screens/rutinas/rutinas_socio_screen.h"

#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/lista_tarjetas.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/progress_ring.h"
#include "providers/rutinas_providers.h"
#include "screens/rutinas/rutina_form_screen.h"
#include "screens/rutinas/rutina_screen.h"
#include "screens/rutinas/widgets/rutina_list_item.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The values are the page indexes of estados_, so the insertWidget calls below must insert the
// pages in this same order.
enum Pagina { kCargando, kError, kVacio, kLista };

// Created without a parent; estados_ takes ownership when the label is inserted.
QLabel* mensaje(const QString& texto, const QString& nombre)
{
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}
}  // namespace

RutinasSocioScreen::RutinasSocioScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* parent)
    : RutinasSocioScreen(scope, std::move(socioId), std::move(socioNombre), new QWidget, parent)
{
}

RutinasSocioScreen::RutinasSocioScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* body,
                                       QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Rutinas de ") + socioNombre, body, AppSection::clientes, parent),
      scope_(scope), socioId_(std::move(socioId)), socioNombre_(std::move(socioNombre))
{
    setObjectName(QStringLiteral("rutinasSocioScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);

    estados_ = new QStackedWidget(body);
    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoRutinas"));
    auto* cl = new QVBoxLayout(cargando);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);

    modelo_ = new RutinasListModel(this);
    lista_ = listaDeTarjetas(modelo_, QStringLiteral("listaRutinas"), QStringLiteral("Rutinas"));
    lista_->setItemDelegate(new RutinaListItem(lista_));
    connect(lista_, &QListView::activated, this, &RutinasSocioScreen::abrir);
    // Both signals can fire for one click. The first push puts the routine on top, so abrirRutina
    // drops the second one.
    connect(lista_, &QListView::clicked, this, &RutinasSocioScreen::abrir);

    // Its text is set by actualizarPermisos, which must run before the empty page can show.
    vacio_ = mensaje(QString(), QStringLiteral("sinRutinas"));
    estados_->insertWidget(kCargando, cargando);
    estados_->insertWidget(kError,
                           mensaje(QStringLiteral("No pudimos cargar las rutinas."), QStringLiteral("errorRutinas")));
    estados_->insertWidget(kVacio, vacio_);
    estados_->insertWidget(kLista, lista_);
    col->addWidget(estados_, 1);

    controlActualizar(*this, [this] { rutinasDelSocioProvider(scope_, socioId_).invalidate(); });

    nueva_ = new PrimaryButton(QStringLiteral("Nueva rutina"), this);
    nueva_->setObjectName(QStringLiteral("nuevaRutina"));
    nueva_->setAccessibleName(QStringLiteral("Nueva rutina"));
    nueva_->setMinimumWidth(200);
    connect(nueva_, &QPushButton::clicked, this, &RutinasSocioScreen::nuevaRutina);
    setFloatingButton(nueva_);

    setFocusProxy(lista_);
    auto& rutinas = rutinasDelSocioProvider(scope_, socioId_);
    connect(&rutinas, &ProviderBase::changed, this, &RutinasSocioScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &RutinasSocioScreen::actualizarPermisos);
    // Called once here because SesionShell::cambio only covers later sessions, and until then
    // nueva_ has its default visibility and vacio_ has no text.
    actualizarPermisos();
    // Every opening shows fresh rows, never those of an earlier sign-in.
    rutinas.reiniciar();
}

bool RutinasSocioScreen::puedeArmar() const
{
    const auto u = scope_.get<SesionShell>().usuario();
    return u && u->hasPermission(permisos::kArmarRutinas);
}

void RutinasSocioScreen::actualizarPermisos()
{
    const bool puede = puedeArmar();
    nueva_->setVisible(puede);
    vacio_->setText(puede ? QStringLiteral("Todavía no tiene rutina. Armale una con \"Nueva rutina\".")
                          : QStringLiteral("Todavía no tiene rutina."));
}

void RutinasSocioScreen::mostrarEstado()
{
    const auto& v = rutinasDelSocioProvider(scope_, socioId_).value();
    // During a reload the current page stays put, unless the loading page is showing: then data
    // already available is shown at once.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    if (v.hasData() && !v.hasError()) {
        modelo_->setRutinas(v.value());
        // An empty but loaded list shows the empty page, not an empty list.
        estados_->setCurrentIndex(v.value().isEmpty() ? kVacio : kLista);
        return;
    }
    estados_->setCurrentIndex(v.hasError() ? kError : kCargando);
}

void RutinasSocioScreen::abrir(const QModelIndex& index)
{
    // Guards against an index from before the model was refilled.
    if (!index.isValid() || index.row() >= modelo_->rutinas().size()) return;
    abrirRutina(modelo_->rutinas().at(index.row()).id);
}

void RutinasSocioScreen::abrirRutina(const QString& rutinaId)
{
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new RutinaScreen(scope_, rutinaId, socioId_, socioNombre_));
}

void RutinasSocioScreen::nuevaRutina()
{
    Navigator* nav = Navigator::of(this);
    // Nothing happens without the permission or when another page is on top.
    if (!nav || !nav->isTop(this) || !puedeArmar()) return;
    auto* editor = new RutinaFormScreen(scope_, socioId_);
    QPointer<RutinasSocioScreen> self(this);
    // The editor closes itself after saving; the routine's page opens once it has.
    connect(editor, &RutinaFormScreen::guardada, this, [self](const RutinaModel& rutina) {
        const QString id = rutina.id;
        QTimer::singleShot(0, self, [self, id] {
            if (self) self->abrirRutina(id);
        });
    });
    nav->push(editor);
}
