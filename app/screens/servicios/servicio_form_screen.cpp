/*
 * Builds the form for a new or existing service and saves it. The constructor fills the fields
 * from the given service or from defaults. It registers each field's row in filas_ under the field
 * key the server uses, and ties Return in any line edit and the button to guardar. guardar reads
 * the fields through entrada, validates them locally with validarServicio, and runs the repository
 * save inside AccionOcupada. That action drives the button's busy state and passes server
 * validation errors to mostrarErrores. On success both service providers are invalidated and the
 * screen pops if it is on top.
 */
#include "screens/servicios/servicio_form_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "providers/servicios_providers.h"
#include "services/servicios_repository.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Wrapped help text in plain-text format, so names and texts are never read as markup.
QLabel* nota(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    app_theme::rol(l, "nota");
    return l;
}

// Two or more choices as segmented buttons; the checked one's key is the value.
QButtonGroup* segmentos(QHBoxLayout* fila, QWidget* parent, const QList<QPair<QString, QString>>& opciones,
                        const QString& elegida, const QString& nombre)
{
    auto* grupo = new QButtonGroup(parent);
    // The group is exclusive, so checking one button unchecks the others. If elegida matches no
    // key, nothing is checked and claveDe returns an empty string.
    grupo->setExclusive(true);
    for (const auto& [clave, etiqueta] : opciones) {
        auto* b = new QPushButton(etiqueta, parent);
        b->setObjectName(nombre + QLatin1Char('_') + clave);
        b->setAccessibleName(etiqueta);
        b->setCheckable(true);
        b->setChecked(clave == elegida);
        b->setAutoDefault(false);
        // The key travels as a dynamic property, and claveDe reads it back from the checked
        // button.
        b->setProperty("clave", clave);
        app_theme::rol(b, "segmento");
        grupo->addButton(b);
        fila->addWidget(b);
    }
    return grupo;
}

QString claveDe(const QButtonGroup* grupo)
{
    // Returns an empty string when no button in the group is checked.
    return grupo->checkedButton() ? grupo->checkedButton()->property("clave").toString() : QString();
}

}  // namespace

// Delegates with a new body widget, which the private constructor fills.
ServicioFormScreen::ServicioFormScreen(AppScope& scope, std::optional<ServicioModel> servicio, QWidget* parent)
    : ServicioFormScreen(scope, std::move(servicio), new QWidget, parent)
{
}

ServicioFormScreen::ServicioFormScreen(AppScope& scope, std::optional<ServicioModel> servicio, QWidget* body,
                                       QWidget* parent)
    : AppScaffold(scope, servicio ? QStringLiteral("Editar servicio") : QStringLiteral("Nuevo servicio"), body,
                  AppSection::servicios, parent),
      scope_(scope), servicio_(std::move(servicio))
{
    setObjectName(QStringLiteral("servicioFormScreen"));
    setHideTopBarWhileTyping(true);
    accion_ = new AccionOcupada(this);
    // Field errors reported by the save are placed under their rows by mostrarErrores.
    accion_->setErroresEnLinea([this](const ValidationErrors& e) { mostrarErrores(e); });

    // A scrollable page capped at 640 px wide. col is the column the fields go into.
    const auto [scroll, pagina, col] = paginaDesplazable(body, 640);
    col->setSpacing(10);

    // A new service starts from a default ServicioModel with months as the unit. s refers either
    // to it or to the edited service. nuevo lives only as long as the constructor, which is the
    // only place s is used.
    ServicioModel nuevo;
    nuevo.duracionUnidad = QStringLiteral("meses");
    const ServicioModel& s = servicio_ ? *servicio_ : nuevo;
    // Each row is stored under its key, and mostrarErrores looks up server messages by that same
    // key. The same key also names the line edit.
    const auto fila = [&](const QString& clave, const QString& etiqueta, QWidget* campo) {
        auto* f = new FilaFormulario(etiqueta, campo, pagina);
        f->setObjectName(QStringLiteral("fila_") + clave);
        filas_.insert(clave, f);
        return f;
    };
    const auto linea = [&](const QString& clave, const QString& texto) {
        auto* e = new QLineEdit(texto, pagina);
        e->setObjectName(clave);
        connect(e, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });
        return e;
    };
    // Accepts up to six digits. An empty value passes the validator and reaches validarServicio as
    // is.
    const auto soloDigitos = [](QLineEdit* e) {
        e->setInputMethodHints(Qt::ImhDigitsOnly);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), e));
    };

    nombre_ = linea(QStringLiteral("nombre"), s.nombre);
    nombre_->setPlaceholderText(QStringLiteral("Pilates, Musculación..."));
    col->addWidget(fila(QStringLiteral("nombre"), QStringLiteral("Servicio *"), nombre_));

    // When editing, the stored price is shown through montoParaEditarConPunto. A new service
    // starts with an empty price.
    precio_ = linea(QStringLiteral("precio"), servicio_ ? montoParaEditarConPunto(s.precio) : QString());
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* filaPrecio = fila(QStringLiteral("precio"), QStringLiteral("Precio *"), precio_);
    filaPrecio->setPrefijo(QStringLiteral("$ "));
    col->addWidget(filaPrecio);

    // "Dura *" and its unit on one line.
    auto* lineaDuracion = new QHBoxLayout;
    lineaDuracion->setSpacing(12);
    // A new service starts with a quantity of 1.
    duracion_ = linea(QStringLiteral("duracion_cantidad"), QString::number(servicio_ ? s.duracionCantidad : 1));
    soloDigitos(duracion_);
    duracion_->setMaximumWidth(140);
    lineaDuracion->addWidget(fila(QStringLiteral("duracion_cantidad"), QStringLiteral("Dura *"), duracion_));
    auto* unidades = new QWidget(pagina);
    auto* filaUnidades = new QHBoxLayout(unidades);
    filaUnidades->setContentsMargins(0, 0, 0, 0);
    filaUnidades->setSpacing(0);
    // Any stored unit other than "dias" selects months.
    unidad_ = segmentos(
        filaUnidades, unidades,
        {{QStringLiteral("meses"), QStringLiteral("Meses")}, {QStringLiteral("dias"), QStringLiteral("Días")}},
        s.duracionUnidad == QLatin1String("dias") ? QStringLiteral("dias") : QStringLiteral("meses"),
        QStringLiteral("unidad"));
    // The unit row has no label. AlignBottom lines its buttons up with the quantity field below
    // that field's label.
    auto* filaUnidad = fila(QStringLiteral("duracion_unidad"), QString(), unidades);
    lineaDuracion->addWidget(filaUnidad, 0, Qt::AlignBottom);
    lineaDuracion->addStretch(1);
    col->addLayout(lineaDuracion);

    limitar_ = new QCheckBox(QStringLiteral("Limitar la cantidad de ingresos"), pagina);
    limitar_->setObjectName(QStringLiteral("limitar"));
    limitar_->setAccessibleName(limitar_->text());
    limitar_->setAccessibleDescription(QStringLiteral("Por ejemplo, 8 clases o 2 veces por semana."));
    // The checkbox starts checked only when the service already has a limit.
    limitar_->setChecked(s.limiteIngresos.has_value());
    col->addSpacing(4);
    col->addWidget(limitar_);
    col->addWidget(nota(QStringLiteral("Por ejemplo, 8 clases o 2 veces por semana."), pagina));

    filaLimite_ = new QWidget(pagina);
    filaLimite_->setObjectName(QStringLiteral("filaLimite"));
    auto* lineaLimite = new QHBoxLayout(filaLimite_);
    lineaLimite->setContentsMargins(0, 0, 0, 0);
    lineaLimite->setSpacing(12);
    ingresos_
        = linea(QStringLiteral("limite_ingresos"), s.limiteIngresos ? QString::number(*s.limiteIngresos) : QString());
    soloDigitos(ingresos_);
    ingresos_->setMaximumWidth(140);
    lineaLimite->addWidget(fila(QStringLiteral("limite_ingresos"), QStringLiteral("Ingresos"), ingresos_));
    auto* periodos = new QWidget(filaLimite_);
    auto* filaPeriodos = new QHBoxLayout(periodos);
    filaPeriodos->setContentsMargins(0, 0, 0, 0);
    filaPeriodos->setSpacing(0);
    // Any stored period other than "semana" selects "total".
    periodo_
        = segmentos(filaPeriodos, periodos,
                    {{QStringLiteral("total"), QStringLiteral("En total")},
                     {QStringLiteral("semana"), QStringLiteral("Por semana")}},
                    s.limitePeriodo == QStringLiteral("semana") ? QStringLiteral("semana") : QStringLiteral("total"),
                    QStringLiteral("periodo"));
    lineaLimite->addWidget(fila(QStringLiteral("limite_periodo"), QString(), periodos), 0, Qt::AlignBottom);
    lineaLimite->addStretch(1);
    col->addWidget(filaLimite_);
    connect(limitar_, &QCheckBox::toggled, this, &ServicioFormScreen::mostrarLimite);
    // Run once at construction, so the limit row starts hidden or shown to match the checkbox.
    mostrarLimite();

    activo_ = new QCheckBox(QStringLiteral("Activo"), pagina);
    activo_->setObjectName(QStringLiteral("activo"));
    activo_->setAccessibleName(activo_->text());
    activo_->setAccessibleDescription(QStringLiteral("Si lo desactivás, no se puede asignar a nadie más."));
    activo_->setChecked(s.activo);
    col->addSpacing(4);
    col->addWidget(activo_);
    col->addWidget(nota(QStringLiteral("Si lo desactivás, no se puede asignar a nadie más."), pagina));

    guardar_ = new PrimaryButton(QStringLiteral("Guardar"), pagina);
    guardar_->setObjectName(QStringLiteral("guardarServicio"));
    guardar_->setEtiquetaOcupada(QStringLiteral("Guardando..."));
    connect(accion_, &AccionOcupada::ocupadaCambio, guardar_, &PrimaryButton::setBusy);
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(this, guardar()); });
    col->addSpacing(6);
    col->addWidget(guardar_);
    col->addStretch(1);

    // Tab moves from name to price to duration in that fixed order.
    setTabOrder(nombre_, precio_);
    setTabOrder(precio_, duracion_);
    setFocusProxy(nombre_);
    nombre_->setFocus();
}

void ServicioFormScreen::mostrarLimite()
{
    // Hiding the row keeps its values, and entrada still reads ingresos_ and periodo_ when limitar
    // is off.
    filaLimite_->setVisible(limitar_->isChecked());
}

bool ServicioFormScreen::guardando() const
{
    return accion_->ocupada();
}

ServicioFormEntrada ServicioFormScreen::entrada() const
{
    ServicioFormEntrada e;
    e.nombre = nombre_->text();
    e.precio = precio_->text();
    e.duracion = duracion_->text();
    e.unidad = claveDe(unidad_);
    e.limitar = limitar_->isChecked();
    e.ingresos = ingresos_->text();
    e.periodo = claveDe(periodo_);
    e.activo = activo_->isChecked();
    return e;
}

void ServicioFormScreen::limpiarErrores()
{
    for (FilaFormulario* f : std::as_const(filas_)) f->setError(QString());
}

void ServicioFormScreen::mostrarErrores(const ValidationErrors& errores)
{
    limpiarErrores();
    FilaFormulario* primero = nullptr;
    // Of the rows that got a message, the one highest on the screen (smallest y mapped to this
    // widget) takes focus. QHash iteration order is arbitrary, so position decides rather than the
    // order of the loop.
    for (auto it = filas_.cbegin(); it != filas_.cend(); ++it) {
        const auto mensaje = errores.forField(it.key());
        if (!mensaje) continue;
        it.value()->setError(*mensaje);
        if (!primero || it.value()->mapTo(this, QPoint()).y() < primero->mapTo(this, QPoint()).y())
            primero = it.value();
    }
    if (primero) primero->campo()->setFocus();
}

QCoro::Task<> ServicioFormScreen::guardar()
{
    // A second Return or click while a save is running is ignored.
    if (accion_->ocupada()) co_return;
    limpiarErrores();
    // validarServicio returns either an error text, which always goes under the price row, or a
    // ServicioBorrador.
    const auto validado = validarServicio(entrada());
    if (const QString* error = std::get_if<QString>(&validado)) {
        filas_.value(QStringLiteral("precio"))->setError(*error);
        precio_->setFocus();
        co_return;
    }
    QPointer<ServicioFormScreen> self(this);
    // The job captures copies of the scope pointer, the id and the draft, so it never reads this
    // screen, which may close during the save.
    AppScope* scope = &scope_;
    const std::optional<QString> id = servicio_ ? std::optional<QString>(servicio_->id) : std::nullopt;
    const ServicioBorrador borrador = std::get<ServicioBorrador>(validado);
    std::function<QCoro::Task<>()> trabajo = [scope, id, borrador]() -> QCoro::Task<> {
        // Both lists are invalidated only after the save has completed without throwing.
        co_await serviciosRepositoryProvider(*scope).guardar(id, borrador);
        serviciosTodosProvider(*scope).invalidate();
        serviciosActivosProvider(*scope).invalidate();
    };
    // ejecutar reports whether the job finished. When it did not, the screen stays open with the
    // fields as typed.
    const bool hecho = co_await accion_->ejecutar(std::move(trabajo));
    if (!self || !hecho) co_return;
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}
