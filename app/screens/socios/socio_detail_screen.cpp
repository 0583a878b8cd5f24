/*
 * Builds one member's detail screen. There are toolbar actions for history and editing, plus a
 * scrollable page with a state area (loading ring or error) and a content area that mostrarSocio
 * rebuilds from the member model. The detail provider drives mostrar, and session changes drive
 * aplicarPermisos. That method shows history to users with a role and editing to users with the
 * modify-members permission, and enables editing only while the member is loaded and not
 * reloading. The content holds ServiciosDelSocio, rows that open the entries, routines and account
 * screens, and label/value sections. Each navigation method pushes only while this screen is on
 * top.
 */
#include "screens/socios/socio_detail_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/json_read.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "providers/servicios_providers.h"
#include "providers/socios_providers.h"
#include "screens/clientes/cliente_detail_screen.h"
#include "screens/ingresos/socio_ingresos_screen.h"
#include "screens/rutinas/rutinas_socio_screen.h"
#include "screens/servicios/servicios_del_socio.h"
#include "screens/socios/historial_screen.h"
#include "screens/socios/socio_form_screen.h"
#include "screens/socios/socios_formato.h"
#include "screens/socios/widgets/fila_ficha.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Unlike the history screen's version, the object name is optional and set only when given.
QLabel* texto(const QString& t, QWidget* parent, const QString& nombre = {}, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);  // names and notes show as typed
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    if (rol) app_theme::rol(l, rol);
    return l;
}

// An icon-only toolbar button; the tooltip and accessible name carry its text because it shows no
// label.
QToolButton* accion(const QString& nombre, const QString& texto, Icono icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setToolTip(texto);
    b->setAccessibleName(texto);
    b->setIcon(icono(icon, Qt::white, 22));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A notice in amber or red with its icon.
QFrame* aviso(const QString& t, const QString& nombre, Icono icon, const QColor& color, const char* rol,
              const char* tono, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(nombre);
    app_theme::rol(f, rol);
    auto* fila = new QHBoxLayout(f);
    fila->setContentsMargins(12, 10, 12, 10);
    auto* i = new QLabel(f);
    i->setPixmap(icono(icon, color, 22).pixmap(22, 22));
    fila->addWidget(i, 0, Qt::AlignTop);
    auto* l = texto(t, f, nombre + QStringLiteral("Texto"));
    app_theme::tono(l, tono);
    fila->addWidget(l, 1);
    return f;
}

// Empties a container so a new layout can be installed. Direct child widgets are deleted, and
// their descendants go with them. The layout is deleted afterwards because Qt will not install a
// second layout on a widget.
void vaciar(QWidget* w)
{
    for (QWidget* hijo : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete hijo;
    delete w->layout();
}

// An absent optional becomes an empty string, and agregarSeccion then leaves that row out.
QString valor(const std::optional<QString>& v)
{
    return v.value_or(QString());
}

}  // namespace

SocioDetailScreen::SocioDetailScreen(AppScope& scope, QString socioId, QWidget* parent)
    : SocioDetailScreen(scope, std::move(socioId), new QWidget, parent)
{
}

SocioDetailScreen::SocioDetailScreen(AppScope& scope, QString socioId, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Ficha del socio"), body, AppSection::clientes, parent), scope_(scope),
      shell_(scope.get<SesionShell>()), id_(std::move(socioId))
{
    setObjectName(QStringLiteral("socioDetailScreen"));
    historial_
        = accion(QStringLiteral("registroDeCambios"), QStringLiteral("Registro de cambios"), Icono::Historial, this);
    connect(historial_, &QToolButton::clicked, this, &SocioDetailScreen::abrirHistorial);
    addAction(historial_);
    editar_ = accion(QStringLiteral("editarSocio"), QStringLiteral("Editar"), Icono::Lapiz, this);
    connect(editar_, &QToolButton::clicked, this, &SocioDetailScreen::editar);
    addAction(editar_);

    const auto [scroll, pagina, col] = paginaDesplazable(body, 820);
    scroll->setObjectName(QStringLiteral("socioDetailScroll"));
    estado_ = new QWidget(pagina);
    estado_->setObjectName(QStringLiteral("socioEstado"));
    contenido_ = new QWidget(pagina);
    contenido_->setObjectName(QStringLiteral("socioContenido"));
    col->addWidget(estado_);
    col->addWidget(contenido_);
    col->addStretch(1);

    auto& detalle = socioDetailProvider(scope_, id_);
    connect(&detalle, &ProviderBase::changed, this, &SocioDetailScreen::mostrar);
    connect(&shell_, &SesionShell::cambio, this, &SocioDetailScreen::aplicarPermisos);
    // Refresh reloads both the member and its memberships. Because the shortcut is
    // WidgetWithChildrenShortcut, it only fires while focus is inside this screen.
    atajoActualizar(
        this,
        [this] {
            socioDetailProvider(scope_, id_).invalidate();
            membresiasDeSocioProvider(scope_, id_).invalidate();
        },
        Qt::WidgetWithChildrenShortcut);
    // Fresh on every opening, and never what another sign-in was allowed to see.
    membresiasDeSocioProvider(scope_, id_).reiniciar();
    // The detail provider is reset after its changed signal is connected, so its first result
    // reaches mostrar.
    detalle.reiniciar();
}

void SocioDetailScreen::aplicarPermisos()
{
    const auto u = shell_.usuario();
    // The same owner test as elsewhere: a signed-in user with a role.
    historial_->setVisible(u && u->hasRole());
    editar_->setVisible(u && u->hasPermission(permisos::kModificarSocios));
    const auto& v = socioDetailProvider(scope_, id_).value();
    // Editing stays disabled with no data or during a reload. editar itself does not check
    // isLoading, so this disabled state is what blocks clicks mid-reload.
    editar_->setEnabled(v.hasData() && !v.isLoading());
}

void SocioDetailScreen::mostrar()
{
    const auto& v = socioDetailProvider(scope_, id_).value();
    // Runs on every change because the edit button's enabled state depends on the loading flag.
    aplicarPermisos();
    if (v.isLoading() && v.hasData()) return;  // the member stays on screen while it reloads
    vaciar(estado_);
    // An error hides the content even when old data exists. For example, a failed refresh replaces
    // the member with "No pudimos cargar la ficha.".
    if (!v.hasData() || v.hasError()) {
        contenido_->hide();
        estado_->show();
        auto* l = new QVBoxLayout(estado_);
        if (v.hasError()) {
            auto* error = texto(QStringLiteral("No pudimos cargar la ficha."), estado_, QStringLiteral("errorFicha"));
            error->setAlignment(Qt::AlignCenter);
            l->addWidget(error);
        } else {
            auto* anillo = new ProgressRing(36, 3.5, colores::kAzul, estado_);
            anillo->setObjectName(QStringLiteral("cargandoFicha"));
            l->addWidget(anillo, 0, Qt::AlignHCenter);
        }
        return;
    }
    estado_->hide();
    contenido_->show();
    mostrarSocio(v.value());
}

void SocioDetailScreen::mostrarSocio(const SocioModel& s)
{
    // The whole page is rebuilt on each load, including a new ServiciosDelSocio for the new member
    // data.
    vaciar(contenido_);
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(texto(s.nombre, contenido_, QStringLiteral("nombreSocio"), "nombreFicha"));
    col->addWidget(texto(socios_ui::lineaDni(s), contenido_, QStringLiteral("dniSocio"), "secundario"));
    // Each notice appears only when its flag on the member is set.
    if (s.alertaSalud)
        col->addWidget(aviso(
            QStringLiteral("Este socio tiene una alerta de salud. Consultá antes de indicarle ejercicio."),
            QStringLiteral("avisoAlerta"), Icono::Salud, colores::kAlertaFuerte, "aviso", "alertaFuerte", contenido_));
    if (s.aptoVencido)
        col->addWidget(aviso(
            QStringLiteral("Apto médico vencido el ") + fechaDeSocio(s.aptoMedicoVence) + QStringLiteral("."),
            QStringLiteral("avisoApto"), Icono::CalendarioCruz, colores::kError, "avisoError", "error", contenido_));

    col->addWidget(new ServiciosDelSocio(scope_, s, contenido_));

    auto* ingresos = new FilaFicha(QStringLiteral("Registro de entradas"),
                                   QStringLiteral("Fecha y horario de cada vez que vino"), contenido_);
    ingresos->setObjectName(QStringLiteral("filaIngresos"));
    connect(ingresos, &QPushButton::clicked, this, &SocioDetailScreen::abrirIngresos);
    auto* rutinas = new FilaFicha(QStringLiteral("Rutinas"),
                                  QStringLiteral("Los ejercicios que hace, para ver e imprimir"), contenido_);
    rutinas->setObjectName(QStringLiteral("filaRutinas"));
    connect(rutinas, &QPushButton::clicked, this, &SocioDetailScreen::abrirRutinas);
    rutinas_ = rutinas;
    auto* cuenta = new FilaFicha(QStringLiteral("Cuenta corriente y compras"),
                                 socios_ui::textoSaldo(s.saldoCuentaCorriente), contenido_);
    cuenta->setObjectName(QStringLiteral("filaCuenta"));
    connect(cuenta, &QPushButton::clicked, this, &SocioDetailScreen::abrirCuenta);
    for (FilaFicha* f : {ingresos, rutinas, cuenta}) col->addWidget(f);
    aplicarPermisos();

    agregarSeccion(col, QStringLiteral("Datos personales"), QStringLiteral("seccionPersonales"),
                   {{QStringLiteral("Nacimiento"), fechaDeSocio(s.fechaNacimiento)},
                    {QStringLiteral("Sexo"), valor(s.sexo)},
                    {QStringLiteral("Teléfono"), valor(s.telefono)},
                    {QStringLiteral("Email"), valor(s.email)},
                    {QStringLiteral("Dirección"), valor(s.direccion)},
                    {QStringLiteral("Observaciones"), valor(s.observaciones)}});
    agregarSeccion(col, QStringLiteral("Contacto de emergencia"), QStringLiteral("seccionEmergencia"),
                   {{QStringLiteral("Nombre"), valor(s.contactoEmergenciaNombre)},
                    {QStringLiteral("Teléfono"), valor(s.contactoEmergenciaTelefono)},
                    {QStringLiteral("Vínculo"), valor(s.contactoEmergenciaVinculo)}});
    agregarSeccion(col, QStringLiteral("Apto médico"), QStringLiteral("seccionApto"),
                   {{QStringLiteral("Vence"), fechaDeSocio(s.aptoMedicoVence)}});
    // The consent and medical sections appear only when the member carries medical data.
    if (s.medicos) {
        QString estado = QStringLiteral("Sin autorización registrada");
        if (s.consentimientoSaludAt) {
            // The consent timestamp is parsed and shown in local time. If it does not parse, the
            // raw value goes through fechaDeSocio instead.
            const auto momento = json::parseFechaHora(*s.consentimientoSaludAt);
            estado = QStringLiteral("Autorizó el ")
                + (momento ? fechaHoraCorta(momento->toLocalTime()) : fechaDeSocio(s.consentimientoSaludAt));
        }
        agregarSeccion(col, QStringLiteral("Autorización de datos de salud"), QStringLiteral("seccionAutorizacion"),
                       {{QStringLiteral("Estado"), estado}});
        QList<QPair<QString, QString>> filas;
        // The rows come from the campos() table. Each entry pairs a label with a member pointer
        // into SocioMedicosModel, dereferenced with .* on the contained value.
        for (const SocioMedicosModel::Campo& c : SocioMedicosModel::campos())
            filas.append({c.etiquetaFicha, valor((*s.medicos).*c.valor)});
        agregarSeccion(col, QStringLiteral("Ficha médica"), QStringLiteral("seccionFichaMedica"), filas);
    }
}

// Adds a titled section with a divider and a two-column grid of label/value rows to the content
// column.
void SocioDetailScreen::agregarSeccion(QVBoxLayout* col, const QString& titulo, const QString& nombre,
                                       const QList<QPair<QString, QString>>& filas)
{
    auto* seccion = new QWidget(contenido_);
    seccion->setObjectName(nombre);
    auto* l = new QVBoxLayout(seccion);
    l->setContentsMargins(0, 12, 0, 0);
    l->addWidget(texto(titulo, seccion, {}, "tituloBloque"));
    auto* linea = new QFrame(seccion);
    linea->setFrameShape(QFrame::HLine);
    app_theme::rol(linea, "divisor");
    l->addWidget(linea);
    auto* grilla = new QGridLayout;
    // Labels take a fixed 200 px column and values stretch across the rest.
    grilla->setColumnMinimumWidth(0, 200);
    grilla->setColumnStretch(1, 1);
    grilla->setVerticalSpacing(6);
    int fila = 0;
    for (const auto& [etiqueta, v] : filas) {
        if (v.trimmed().isEmpty()) continue;  // rows without a value are left out
        auto* e = texto(etiqueta, seccion, QStringLiteral("etiquetaFila"), "etiquetaFicha");
        e->setFixedWidth(200);
        grilla->addWidget(e, fila, 0, Qt::AlignTop);
        auto* valorLabel = texto(v, seccion, QStringLiteral("valorFila"));
        valorLabel->setAccessibleName(etiqueta);
        grilla->addWidget(valorLabel, fila, 1);
        ++fila;
    }
    // When every value is empty, the section shows "Sin datos cargados.". For example, an
    // emergency contact whose three fields are all absent ends up with no grid rows.
    if (fila == 0) {
        delete grilla;  // never placed: nothing else would free it
        l->addWidget(texto(QStringLiteral("Sin datos cargados."), seccion, QStringLiteral("sinDatos"), "secundario"));
    } else {
        l->addLayout(grilla);
    }
    col->addWidget(seccion);
}

void SocioDetailScreen::editar()
{
    const auto& v = socioDetailProvider(scope_, id_).value();
    Navigator* nav = Navigator::of(this);
    // Besides needing loaded data, editing requires the button to be visible, which is the same
    // permission test aplicarPermisos applies.
    if (!v.hasData() || !editar_->isVisible() || !nav || !nav->isTop(this)) return;
    nav->push(new SocioFormScreen(scope_, v.value()));
}

void SocioDetailScreen::abrirHistorial()
{
    Navigator* nav = Navigator::of(this);
    if (!historial_->isVisible() || !nav || !nav->isTop(this)) return;
    // The history screen needs only the id; it loads its own data.
    nav->push(new HistorialScreen(scope_, id_));
}

void SocioDetailScreen::abrirRutinas()
{
    const auto& v = socioDetailProvider(scope_, id_).value();
    Navigator* nav = Navigator::of(this);
    if (!v.hasData() || !nav || !nav->isTop(this)) return;
    // The member's name is passed along, so the loaded data is required first.
    nav->push(new RutinasSocioScreen(scope_, id_, v.value().nombre));
}

void SocioDetailScreen::abrirIngresos()
{
    const auto& v = socioDetailProvider(scope_, id_).value();
    Navigator* nav = Navigator::of(this);
    if (!v.hasData() || !nav || !nav->isTop(this)) return;
    nav->push(new SocioIngresosScreen(scope_, id_, v.value().nombre));
}

void SocioDetailScreen::abrirCuenta()
{
    // The account screen receives only the id, so no loaded member is needed.
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->push(new ClienteDetailScreen(scope_, id_));
}
