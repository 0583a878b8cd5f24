/*
 * Builds the member form from a loaded or an empty SocioModel and registers each field under its
 * JSON key in three hashes (rows, single-line edits, multi-line edits). entrada() reads the form
 * back through those hashes, and mostrarErrores() uses them to put each server message under its
 * field. The medical block and its consent checkbox are created only when the signed-in user has
 * the medical-record permission, so their pointers stay null otherwise. guardar() copies the id
 * and a draft, runs the create or update through AccionOcupada, invalidates the affected providers
 * and closes the screen only if it is still on top.
 */
#include "screens/socios/socio_form_screen.h"

#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "core/tareas/accion_ocupada.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/campo_fecha.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "providers/socios_providers.h"
#include "services/socios_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kNotaConsentimiento = QStringLiteral("Hace falta para cargar datos médicos.");
const QString kConsentimiento = QStringLiteral("consentimiento_salud");

// A value with a time part is cut to its first ten characters, the yyyy-MM-dd part. An absent or
// unparsable text gives no date, which leaves the date field empty.
std::optional<QDate> fechaDe(const std::optional<QString>& texto)
{
    if (!texto) return std::nullopt;
    const QDate d = QDate::fromString(texto->left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Plain text keeps member-typed text from being read as rich text; rol picks the theme style of
// the label.
QLabel* titulo(const QString& texto, QWidget* parent, const char* rol)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    app_theme::rol(l, rol);
    return l;
}

}  // namespace

SocioFormScreen::SocioFormScreen(AppScope& scope, std::optional<SocioModel> socio, QWidget* parent)
    : SocioFormScreen(scope, std::move(socio), new QWidget, parent)
{
}

// The body widget is created by the public constructor so it can be handed to AppScaffold first
// and filled here afterwards.
SocioFormScreen::SocioFormScreen(AppScope& scope, std::optional<SocioModel> socio, QWidget* body, QWidget* parent)
    : AppScaffold(scope, socio ? QStringLiteral("Editar socio") : QStringLiteral("Nuevo socio"), body,
                  AppSection::clientes, parent),
      scope_(scope), socio_(std::move(socio))
{
    setObjectName(QStringLiteral("socioFormScreen"));
    setHideTopBarWhileTyping(true);
    // The permission is read once, so a later session change does not add or remove the medical
    // fields of an open form.
    const auto usuario = scope.get<SesionShell>().usuario();
    conFichaMedica_ = usuario && usuario->hasPermission(permisos::kVerFichaMedica);
    accion_ = new AccionOcupada(this);
    // Validation errors from the server go to mostrarErrores() and show under the fields, instead
    // of as a general message.
    accion_->setErroresEnLinea([this](const ValidationErrors& e) { mostrarErrores(e); });

    const auto [scroll, pagina, col] = paginaDesplazable(body, 720);
    scroll->setObjectName(QStringLiteral("socioFormScroll"));
    pagina->setObjectName(QStringLiteral("paginaClara"));
    col->setSpacing(10);

    // For a new member every field starts from a default SocioModel, so the code below needs no
    // separate path for the empty case.
    const SocioModel vacio;
    const SocioModel& s = socio_ ? *socio_ : vacio;
    // Each row is stored under its key, and mostrarErrores() finds a row only when that key
    // matches the field name the server uses in its errors.
    const auto agregarFila = [&](const QString& clave, const QString& etiqueta, QWidget* campo) {
        auto* fila = new FilaFormulario(etiqueta, campo, pagina);
        fila->setObjectName(QStringLiteral("fila_") + clave);
        filas_.insert(clave, fila);
        col->addWidget(fila);
        return fila;
    };
    const auto linea = [&](const QString& clave, const QString& etiqueta, const std::optional<QString>& valor,
                           Qt::InputMethodHints hints = Qt::ImhNone) {
        auto* e = new QLineEdit(valor.value_or(QString()), pagina);
        e->setObjectName(clave);
        e->setInputMethodHints(hints);
        // Enter in any single-line field saves; a press while a save runs does nothing because
        // guardar() returns at once when busy.
        connect(e, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });
        lineas_.insert(clave, e);
        agregarFila(clave, etiqueta, e);
        return e;
    };
    const auto texto = [&](const QString& clave, const QString& etiqueta, const std::optional<QString>& valor) {
        auto* e = new QPlainTextEdit(valor.value_or(QString()), pagina);
        e->setObjectName(clave);
        e->setTabChangesFocus(true);
        // Two text lines plus 24 px of padding.
        e->setFixedHeight(e->fontMetrics().lineSpacing() * 2 + 24);
        textos_.insert(clave, e);
        agregarFila(clave, etiqueta, e);
        return e;
    };

    col->addWidget(titulo(QStringLiteral("Datos personales"), pagina, "seccion"));
    QLineEdit* nombre = linea(QStringLiteral("nombre"), QStringLiteral("Nombre y apellido *"), s.nombre);
    linea(QStringLiteral("dni"), QStringLiteral("DNI *"), s.dni, Qt::ImhDigitsOnly);
    nacimiento_ = new CampoFecha(QStringLiteral("Fecha de nacimiento"), pagina);
    nacimiento_->setObjectName(QStringLiteral("fecha_nacimiento"));
    nacimiento_->setRango(QDate(1920, 1, 1), QDate::currentDate());
    nacimiento_->setFecha(fechaDe(s.fechaNacimiento));
    agregarFila(QStringLiteral("fecha_nacimiento"), QStringLiteral("Fecha de nacimiento"), nacimiento_);
    linea(QStringLiteral("sexo"), QStringLiteral("Sexo"), s.sexo);
    linea(QStringLiteral("telefono"), QStringLiteral("Teléfono"), s.telefono, Qt::ImhDialableCharactersOnly);
    linea(QStringLiteral("email"), QStringLiteral("Email"), s.email, Qt::ImhEmailCharactersOnly);
    linea(QStringLiteral("direccion"), QStringLiteral("Dirección"), s.direccion);
    texto(QStringLiteral("observaciones"), QStringLiteral("Observaciones"), s.observaciones);
    // Only a discount of 1 or more is shown, so a member with 0 gets an empty field rather than
    // "0".
    descuento_ = linea(QStringLiteral("porcentaje_descuento"), QStringLiteral("Descuento (%)"),
                       s.porcentajeDescuento >= 1 ? std::optional<QString>(QString::number(s.porcentajeDescuento))
                                                  : std::nullopt,
                       Qt::ImhDigitsOnly);
    // The validator lets through 0 to 3 digits, from empty up to "999"; any upper limit, such as
    // 100, is left to the server.
    descuento_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), descuento_));
    // The row was stored under this key by the call just above, so the lookup finds it.
    filas_.value(QStringLiteral("porcentaje_descuento"))
        ->setAyuda(QStringLiteral("Se aplica al cobrarle servicios y compras."));

    col->addWidget(titulo(QStringLiteral("Contacto de emergencia"), pagina, "seccion"));
    linea(QStringLiteral("contacto_emergencia_nombre"), QStringLiteral("Nombre"), s.contactoEmergenciaNombre);
    linea(QStringLiteral("contacto_emergencia_telefono"), QStringLiteral("Teléfono"), s.contactoEmergenciaTelefono,
          Qt::ImhDialableCharactersOnly);
    linea(QStringLiteral("contacto_emergencia_vinculo"), QStringLiteral("Vínculo"), s.contactoEmergenciaVinculo);

    if (conFichaMedica_) {
        auto* seccion = titulo(QStringLiteral("Ficha médica"), pagina, "seccion");
        seccion->setObjectName(QStringLiteral("seccionFichaMedica"));
        col->addWidget(seccion);
        col->addWidget(
            titulo(QStringLiteral("Se guarda cifrada y solo la ve el personal autorizado."), pagina, "secundario"));
        consentimiento_ = new QCheckBox(QStringLiteral("El socio autorizó guardar sus datos de salud"), pagina);
        consentimiento_->setObjectName(kConsentimiento);
        consentimiento_->setAccessibleName(consentimiento_->text());
        // Checked when the member already has a consent timestamp.
        consentimiento_->setChecked(s.consentimientoSaludAt.has_value());
        consentimientoNota_ = titulo(kNotaConsentimiento, pagina, "nota");
        consentimientoNota_->setObjectName(QStringLiteral("notaConsentimiento"));
        col->addWidget(consentimiento_);
        col->addWidget(consentimientoNota_);
        aptoVence_ = new CampoFecha(QStringLiteral("Vencimiento del apto médico"), pagina);
        aptoVence_->setObjectName(QStringLiteral("apto_medico_vence"));
        const int anio = QDate::currentDate().year();
        // The expiry can be chosen from January 1 five years back to January 1 five years ahead;
        // with a current year of Y that is Y-5 to Y+5.
        aptoVence_->setRango(QDate(anio - 5, 1, 1), QDate(anio + 5, 1, 1));
        aptoVence_->setFecha(fechaDe(s.aptoMedicoVence));
        agregarFila(QStringLiteral("apto_medico_vence"), QStringLiteral("Vencimiento del apto médico"), aptoVence_);
        // Without a medical record every medical field starts blank.
        const SocioMedicosModel medicos = s.medicos.value_or(SocioMedicosModel{});
        // One field per entry of campos(), multi-line when dosLineas is set, filled through the
        // member pointer c.valor; entrada() walks the same list in the same order.
        for (const SocioMedicosModel::Campo& c : SocioMedicosModel::campos()) {
            const QString clave = QLatin1String(c.clave);
            if (c.dosLineas) texto(clave, c.etiquetaFormulario, medicos.*c.valor);
            else linea(clave, c.etiquetaFormulario, medicos.*c.valor);
        }
    }

    activo_ = new QCheckBox(QStringLiteral("Socio activo"), pagina);
    activo_->setObjectName(QStringLiteral("activo"));
    activo_->setAccessibleName(activo_->text());
    activo_->setChecked(s.activo);
    col->addSpacing(6);
    col->addWidget(activo_);
    guardar_ = new PrimaryButton(QStringLiteral("Guardar"), pagina);
    guardar_->setObjectName(QStringLiteral("guardarSocio"));
    guardar_->setEtiquetaOcupada(QStringLiteral("Guardando..."));
    connect(accion_, &AccionOcupada::ocupadaCambio, guardar_, &PrimaryButton::setBusy);
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(this, guardar()); });
    col->addSpacing(6);
    col->addWidget(guardar_);
    col->addStretch(1);

    // Focus given to the screen goes to the name field.
    setFocusProxy(nombre);
    nombre->setFocus();
}

bool SocioFormScreen::guardando() const
{
    return accion_->ocupada();
}

SocioFormEntrada SocioFormScreen::entrada() const
{
    // Each key read here was registered in the constructor; a key missing from lineas_ would give
    // a null pointer.
    const auto l = [this](const char* clave) { return lineas_.value(QLatin1String(clave))->text(); };
    SocioFormEntrada e;
    e.nombre = l("nombre");
    e.dni = l("dni");
    e.sexo = l("sexo");
    e.telefono = l("telefono");
    e.email = l("email");
    e.direccion = l("direccion");
    e.observaciones = textos_.value(QStringLiteral("observaciones"))->toPlainText();
    e.descuento = descuento_->text();
    e.contactoEmergenciaNombre = l("contacto_emergencia_nombre");
    e.contactoEmergenciaTelefono = l("contacto_emergencia_telefono");
    e.contactoEmergenciaVinculo = l("contacto_emergencia_vinculo");
    e.fechaNacimiento = nacimiento_->fecha();
    e.activo = activo_->isChecked();
    // The medical part of the entry is filled only when the medical fields exist; otherwise it
    // stays at its default.
    if (conFichaMedica_) {
        SocioFormEntrada::Medica m;
        const auto& campos = SocioMedicosModel::campos();
        for (qsizetype i = 0; i < campos.size(); ++i) {
            const QString clave = QLatin1String(campos[i].clave);
            // Position i of the medicos array matches entry i of campos().
            m.medicos[std::size_t(i)]
                = campos[i].dosLineas ? textos_.value(clave)->toPlainText() : lineas_.value(clave)->text();
        }
        m.aptoMedicoVence = aptoVence_->fecha();
        m.consentimientoSalud = consentimiento_->isChecked();
        e.medica = m;
    }
    return e;
}

void SocioFormScreen::limpiarErrores()
{
    // Clears every row and puts the consent note back to its normal text and tone.
    for (FilaFormulario* f : std::as_const(filas_)) f->setError(QString());
    if (consentimientoNota_) {
        consentimientoNota_->setText(kNotaConsentimiento);
        app_theme::tono(consentimientoNota_, "");
    }
}

void SocioFormScreen::mostrarErrores(const ValidationErrors& errores)
{
    limpiarErrores();
    QWidget* primero = nullptr;
    // QHash order is unspecified, so the row to focus is chosen by position: the row with the
    // smallest y, the topmost one with an error.
    for (auto it = filas_.cbegin(); it != filas_.cend(); ++it) {
        const auto mensaje = errores.forField(it.key());
        if (!mensaje) continue;
        it.value()->setError(*mensaje);
        if (!primero || it.value()->y() < primero->y()) primero = it.value();
    }
    if (consentimientoNota_) {
        // The consent checkbox has no row, so its error replaces the note's text; the checkbox
        // takes focus only when no row has an error.
        if (const auto mensaje = errores.forField(kConsentimiento)) {
            consentimientoNota_->setText(*mensaje);
            app_theme::tono(consentimientoNota_, "error");
            if (!primero) primero = consentimiento_;
        }
    }
    if (primero) primero->setFocus();
}

QCoro::Task<> SocioFormScreen::guardar()
{
    // Covers a second press, Enter in a field and any other call while a save runs.
    if (accion_->ocupada()) co_return;
    // Messages from an earlier attempt go before the new one starts.
    limpiarErrores();
    QPointer<SocioFormScreen> self(this);
    // Everything the work reads is copied now: the form may close while it runs.
    AppScope* scope = &scope_;
    // The id and the draft are copies, so the work does not read the widgets or this object after
    // a suspension.
    const std::optional<QString> id = socio_ ? std::optional<QString>(socio_->id) : std::nullopt;
    const SocioBorrador borrador = borradorDeSocio(entrada());
    std::function<QCoro::Task<>()> trabajo = [scope, id, borrador]() -> QCoro::Task<> {
        SociosRepository& repo = sociosRepositoryProvider(*scope);
        if (id) {
            co_await repo.actualizar(*id, borrador);
            // Only providers already started are invalidated, so a member page or history never
            // opened is not loaded for nothing.
            if (auto& detalle = socioDetailProvider(*scope, *id); detalle.started()) detalle.invalidate();
            if (auto& historial = socioHistorialProvider(*scope, *id); historial.started()) historial.invalidate();
        } else {
            co_await repo.crear(borrador);
        }
        // The list reloads after both a create and an update.
        sociosListProvider(*scope).invalidate();
    };
    // hecho is false when the work failed; the form then stays with what was typed.
    const bool hecho = co_await accion_->ejecutar(std::move(trabajo));
    // self is null when the screen was destroyed during the save.
    if (!self || !hecho) co_return;
    // Closes only while on top, so a screen pushed above the form is never popped instead.
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}
