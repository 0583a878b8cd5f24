/*
 * Shows the member list with a search box, a loading, error, empty or list page, and file actions.
 * Typing is delayed by BusquedaRemota and the resting text is stored in the search provider; each
 * change of the list provider picks the page through mostrarEstado(). The import/export menu and
 * the floating "new" button are shown only with "modificar_socios" and are checked again on every
 * session change. The three file actions share archivoEnCurso_, so only one runs at a time, and
 * each checks that the screen still exists after every await.
 */
#include "screens/socios/socios_list_screen.h"

#include "core/archivos.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/platform/platform.h"
#include "core/tareas/busqueda_remota.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/lista_tarjetas.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "models/importacion_socios_model.h"
#include "providers/socios_providers.h"
#include "providers/vencimientos_providers.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/socios/socio_form_screen.h"
#include "screens/socios/widgets/importar_socios_dialog.h"
#include "screens/socios/widgets/socio_list_item.h"
#include "services/vencimientos_repository.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These values are also the page indices of the stacked widget, so the insertions below must use
// them.
enum Pagina { kCargando, kError, kVacio, kLista };
const QString kFiltroCsv = QStringLiteral("CSV (*.csv)");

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

SociosListScreen::SociosListScreen(AppScope& scope, QWidget* parent) : SociosListScreen(scope, new QWidget, parent) {}

SociosListScreen::SociosListScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Socios"), body, AppSection::clientes, parent), scope_(scope),
      provider_(sociosListProvider(scope))
{
    setObjectName(QStringLiteral("sociosListScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    buscador_ = new QLineEdit(body);
    buscador_->setObjectName(QStringLiteral("buscarSocios"));
    buscador_->setPlaceholderText(QStringLiteral("Buscar por nombre o DNI..."));
    buscador_->setAccessibleName(buscador_->placeholderText());
    buscador_->addAction(icono(Icono::Lupa, colores::kTextoSecundario, 18), QLineEdit::LeadingPosition);
    buscador_->setClearButtonEnabled(true);
    // The box starts with the stored search, so the shown text matches the list that the provider
    // loads.
    buscador_->setText(socioBusquedaProvider(scope).value());
    col->addWidget(buscador_);

    // Each keystroke restarts the wait; the text is stored (and the list
    // reloads) once it rests. The timer goes with the screen.
    busqueda_ = new BusquedaRemota(this, kEsperaBusquedaMs);
    connect(buscador_, &QLineEdit::textChanged, busqueda_, &BusquedaRemota::programar);
    connect(buscador_, &QLineEdit::returnPressed, busqueda_, &BusquedaRemota::ahora);
    // The trimmed text is stored, so leading or trailing spaces do not start a different search.
    connect(busqueda_, &BusquedaRemota::buscar, this,
            [this] { socioBusquedaProvider(scope_).setSearch(buscador_->text().trimmed()); });

    estados_ = new QStackedWidget(body);
    auto* cargandoPagina = new QWidget;
    cargandoPagina->setObjectName(QStringLiteral("cargandoSocios"));
    auto* cl = new QVBoxLayout(cargandoPagina);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);
    error_ = mensaje(QStringLiteral("No pudimos cargar los socios."), QStringLiteral("errorSocios"));
    vacio_ = mensaje(QStringLiteral("No hay socios para mostrar."), QStringLiteral("sinSocios"));

    modelo_ = new SociosListModel(this);
    lista_ = listaDeTarjetas(modelo_, QStringLiteral("listaSocios"), QStringLiteral("Socios"));
    lista_->setItemDelegate(new SocioListItem(lista_));
    // Both signals open the member; when one click emits both, the isTop check in abrir() stops
    // the second push.
    connect(lista_, &QListView::activated, this, &SociosListScreen::abrir);
    connect(lista_, &QListView::clicked, this, &SociosListScreen::abrir);

    estados_->insertWidget(kCargando, cargandoPagina);
    estados_->insertWidget(kError, error_);
    estados_->insertWidget(kVacio, vacio_);
    estados_->insertWidget(kLista, lista_);
    col->addWidget(estados_, 1);

    bajarALaLista(buscador_, lista_);

    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("menuSocios"));
    menu_->setToolTip(QStringLiteral("Importar y exportar"));
    menu_->setAccessibleName(QStringLiteral("Importar y exportar"));
    menu_->setIcon(icono(Icono::MenuPuntos, Qt::white, 22));
    menu_->setIconSize(QSize(22, 22));
    menu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menu_);
    menu->setObjectName(QStringLiteral("menuImportarExportar"));
    menu->setToolTipsVisible(true);
    QAction* importar = menu->addAction(QStringLiteral("Importar desde Excel"));
    importar->setObjectName(QStringLiteral("importar"));
    connect(importar, &QAction::triggered, this, [this] { lanzar(this, importarSocios()); });
    QAction* planilla = menu->addAction(QStringLiteral("Descargar planilla de ejemplo"));
    planilla->setObjectName(QStringLiteral("planilla"));
    connect(planilla, &QAction::triggered, this, [this] { lanzar(this, descargarPlanilla()); });
    QAction* exportar = menu->addAction(QStringLiteral("Exportar socios"));
    exportar->setObjectName(QStringLiteral("exportar"));
    connect(exportar, &QAction::triggered, this, [this] { lanzar(this, exportarSocios()); });
    menu_->setMenu(menu);
    addAction(menu_);
    // A manual refresh reloads the list with the current search.
    controlActualizar(*this, [this] { provider_.invalidate(); });

    nuevo_ = new QToolButton;
    nuevo_->setObjectName(QStringLiteral("nuevoSocio"));
    nuevo_->setToolTip(QStringLiteral("Nuevo socio"));
    nuevo_->setAccessibleName(QStringLiteral("Nuevo socio"));
    nuevo_->setIcon(icono(Icono::Mas, Qt::white, 28));
    nuevo_->setIconSize(QSize(28, 28));
    nuevo_->setFixedSize(56, 56);
    app_theme::rol(nuevo_, "flotante");
    connect(nuevo_, &QToolButton::clicked, this, &SociosListScreen::nuevoSocio);
    setFloatingButton(nuevo_);

    setTabOrder(buscador_, lista_);
    setFocusProxy(buscador_);
    buscador_->setFocus();

    // Every later change of the provider, a new answer, an error or a reload, picks the visible
    // page again.
    connect(&provider_, &ProviderBase::changed, this, &SociosListScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &SociosListScreen::actualizarPermisos);
    actualizarPermisos();
    // Every opening shows fresh rows, never those of an earlier sign-in.
    provider_.reiniciar();
}

void SociosListScreen::actualizarPermisos()
{
    const auto user = scope_.get<SesionShell>().usuario();
    const bool puede = user && user->hasPermission(permisos::kModificarSocios);
    menu_->setVisible(puede);
    nuevo_->setVisible(puede);
}

void SociosListScreen::mostrarEstado()
{
    const auto& v = provider_.value();
    // While the next answer loads, the rows on screen stay as they are.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    // An error wins over older data and shows the error page.
    if (v.hasData() && !v.hasError()) {
        modelo_->setSocios(v.value().data);
        estados_->setCurrentIndex(v.value().data.isEmpty() ? kVacio : kLista);
        return;
    }
    // Without data and without an error the list is still loading.
    estados_->setCurrentIndex(v.hasError() ? kError : kCargando);
}

void SociosListScreen::abrir(const QModelIndex& index)
{
    if (!index.isValid()) return;
    Navigator* nav = Navigator::of(this);
    // After the first push this screen is no longer on top, so a second click or activation opens
    // nothing more.
    if (!nav || !nav->isTop(this)) return;
    nav->push(new SocioDetailScreen(scope_, index.data(SociosListModel::SocioIdRole).toString()));
}

void SociosListScreen::nuevoSocio()
{
    Navigator* nav = Navigator::of(this);
    // The hidden button also blocks the action for users without the permission.
    if (!nav || !nav->isTop(this) || !nuevo_->isVisible()) return;
    nav->push(new SocioFormScreen(scope_, std::nullopt));
}

bool SociosListScreen::puedeImportar()
{
    const auto user = scope_.get<SesionShell>().usuario();
    // Also guards the template download and the export, so a second file action never starts while
    // one runs.
    return !archivoEnCurso_ && user && user->hasPermission(permisos::kModificarSocios);
}

QCoro::Task<> SociosListScreen::guardarComo(QString titulo, QString nombre, QByteArray bytes)
{
    FileDialogs* files = scope_.platform().files;
    // Without a platform file dialog there is nowhere to save, and nothing is shown.
    if (!files) co_return;
    QPointer<SociosListScreen> self(this);
    QString filtro = kFiltroCsv;
    const std::optional<QString> destino = co_await files->saveFile(std::move(titulo), std::move(nombre), filtro);
    if (!self || !destino) co_return;  // a cancelled chooser says nothing
    const QString ruta = *destino;
    QString fallo;
    try {
        // The bytes move into the write; any exception becomes the text of the failure message.
        co_await archivos::guardar(ruta, std::move(bytes));
    } catch (const std::exception& e) {
        fallo = textoDeError(e);
    }
    // The write may end after the screen was closed; then no message is shown.
    if (!self) co_return;
    snack_bar::mostrar(this,
                       fallo.isEmpty() ? QStringLiteral("Guardado en ") + ruta
                                       : QStringLiteral("No se pudo guardar el archivo: ") + fallo);
}

QCoro::Task<> SociosListScreen::descargarPlanilla()
{
    if (!puedeImportar()) co_return;
    // The flag is set before the first await and cleared only while the screen exists.
    archivoEnCurso_ = true;
    QPointer<SociosListScreen> self(this);
    QString titulo = QStringLiteral("Guardar planilla de ejemplo");
    QString nombre = QStringLiteral("planilla_socios.csv");
    QByteArray bytes = planillaDeEjemploSocios(QDate::currentDate());
    co_await guardarComo(std::move(titulo), std::move(nombre), std::move(bytes));
    if (self) archivoEnCurso_ = false;
}

QCoro::Task<> SociosListScreen::exportarSocios()
{
    if (!puedeImportar()) co_return;
    archivoEnCurso_ = true;
    QPointer<SociosListScreen> self(this);
    VencimientosRepository& repo = vencimientosRepositoryProvider(scope_);
    std::optional<QByteArray> csv;
    try {
        csv = co_await repo.exportarSocios();
    } catch (const std::exception&) {
        csv.reset();
    }
    if (!self) co_return;
    if (!csv) {
        // The flag is cleared before returning so the menu can be used again.
        archivoEnCurso_ = false;
        snack_bar::mostrar(this, QStringLiteral("No se pudo exportar. Revisá la conexión."));
        co_return;
    }
    QString titulo = QStringLiteral("Guardar socios");
    QString nombre = QStringLiteral("socios.csv");
    co_await guardarComo(std::move(titulo), std::move(nombre), std::move(*csv));
    if (self) archivoEnCurso_ = false;
}

QCoro::Task<> SociosListScreen::importarSocios()
{
    if (!puedeImportar()) co_return;
    FileDialogs* files = scope_.platform().files;
    if (!files) co_return;
    // The flag is set while the chooser is open, cleared once it closes and set again around the
    // read and the dialog, so it is never left set on an early return.
    archivoEnCurso_ = true;
    QPointer<SociosListScreen> self(this);
    QString titulo = QStringLiteral("Importar socios");
    QString filtro = QStringLiteral("Planillas (*.xlsx *.csv)");
    const std::optional<QString> ruta = co_await files->openFile(std::move(titulo), std::move(filtro));
    if (!self) co_return;
    archivoEnCurso_ = false;
    if (!ruta) co_return;
    // The suffix is compared in lower case, so ".XLSX" and ".Csv" are accepted too.
    const QString suffix = QFileInfo(*ruta).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv")) {
        snack_bar::mostrar(this, QStringLiteral("Elegí una planilla .xlsx o .csv."));
        co_return;
    }
    archivoEnCurso_ = true;
    const QString camino = *ruta;
    // The read is capped at kMaximoPlanilla bytes; no result shows the read error below.
    const std::optional<QByteArray> bytes = co_await archivos::leer(camino, archivos::kMaximoPlanilla);
    if (!self) co_return;
    archivoEnCurso_ = false;
    if (!bytes) {
        snack_bar::mostrar(this, QStringLiteral("No se pudo leer el archivo."));
        co_return;
    }
    if (bytes->isEmpty()) co_return;  // a file without bytes is ignored
    archivoEnCurso_ = true;
    // The dialog gets the file's bytes and its bare file name.
    auto* dialogo = new ImportarSociosDialog(scope_, *bytes, QFileInfo(camino).fileName(), this);
    const int respuesta = co_await esperarDialogo(dialogo);
    if (!self) co_return;
    archivoEnCurso_ = false;
    // Only an accepted dialog reloads the list; a cancelled import leaves it as it is.
    if (respuesta == QDialog::Accepted) provider_.invalidate();
}
