/*
 * Edits one routine of a member, either new or existing, as a flat list of item drafts, each
 * tagged with its day from 1 to 7. Every change to days or items (select, add, remove, reorder)
 * updates items_, dias_ or diaSeleccionado_. It then rebuilds the day chips (mostrarDias) and the
 * selected day's cards (mostrarEjercicios) from scratch. enfocarLuego names the widget to focus
 * once that rebuild is done. Typing into a card writes straight into its item without a rebuild.
 * guardar validates the draft, creates or updates it through the repository, refreshes cached
 * routine data, emits guardada and closes the screen.
 */
#include "screens/rutinas/rutina_form_screen.h"

#include "core/navigation/navigator.h"
#include "core/network/mensaje_de_respuesta.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/vaciar_layout.h"
#include "providers/rutinas_providers.h"
#include "screens/rutinas/elegir_ejercicios_screen.h"
#include "screens/rutinas/widgets/ejercicio_imagen.h"
#include "services/rutinas_repository.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

namespace {

// Highest number of days. Once dias_ reaches it, "Otro día" is not built and otroDia refuses.
constexpr int kMaxDias = 7;

// Plain text keeps exercise names and messages from being read as rich text. rol and nombre are
// applied only when given.
QLabel* etiqueta(const QString& texto, QWidget* parent, const char* rol = nullptr, const QString& nombre = {})
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// Every button gets its text as its accessible name, plus an object name that enfocarLuego and
// findChild use to find it again after a rebuild.
QPushButton* boton(const QString& texto, const QString& nombre, const char* rol, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(texto);
    b->setCursor(Qt::PointingHandCursor);
    app_theme::rol(b, rol);
    return b;
}

}  // namespace

// The public constructor creates the body widget and hands it to the private one, which builds the
// page inside it.
RutinaFormScreen::RutinaFormScreen(AppScope& scope, QString socioId, std::optional<RutinaModel> rutina, QWidget* parent)
    : RutinaFormScreen(scope, std::move(socioId), std::move(rutina), new QWidget, parent)
{
}

RutinaFormScreen::RutinaFormScreen(AppScope& scope, QString socioId, std::optional<RutinaModel> rutina, QWidget* body,
                                   QWidget* parent)
    : AppScaffold(scope, rutina ? QStringLiteral("Editar rutina") : QStringLiteral("Nueva rutina"), body,
                  AppSection::clientes, parent),
      scope_(scope), socioId_(std::move(socioId))
{
    setObjectName(QStringLiteral("rutinaFormScreen"));
    if (rutina) {
        rutinaId_ = rutina->id;
        // Existing items become drafts in their stored order, which is also their order within
        // each day.
        for (const RutinaItemModel& i : rutina->items) items_.append(RutinaItemBorrador::deItem(i));
        // The number of days starts at the highest day used, or 1.
        for (const RutinaItemBorrador& b : items_) dias_ = qMax(dias_, b.dia);
        // Clamps the count to kMaxDias, so no more than seven day chips are built.
        dias_ = qMin(dias_, kMaxDias);
    }

    const PaginaDesplazable hoja = paginaDesplazable(body, 860);
    hoja.scroll->setObjectName(QStringLiteral("rutinaFormScroll"));
    QWidget* pagina = hoja.pagina;
    pagina->setObjectName(QStringLiteral("paginaClara"));
    QVBoxLayout* col = hoja.columna;
    col->setContentsMargins(24, 16, 24, 96);  // room for the floating button
    col->setSpacing(10);

    nombre_ = new QLineEdit(rutina ? rutina->nombre : QString(), pagina);
    nombre_->setObjectName(QStringLiteral("nombreRutina"));
    col->addWidget(new FilaFormulario(QStringLiteral("Nombre de la rutina"), nombre_, pagina));
    objetivo_ = new QLineEdit(rutina ? rutina->objetivo.value_or(QString()) : QString(), pagina);
    objetivo_->setObjectName(QStringLiteral("objetivoRutina"));
    objetivo_->setPlaceholderText(QStringLiteral("Por ejemplo: bajar de peso, fuerza, rehabilitación"));
    col->addWidget(new FilaFormulario(QStringLiteral("Objetivo (opcional)"), objetivo_, pagina));
    notas_ = new QPlainTextEdit(rutina ? rutina->notas.value_or(QString()) : QString(), pagina);
    notas_->setObjectName(QStringLiteral("notasRutina"));
    notas_->setPlaceholderText(QStringLiteral("Por ejemplo: 10 minutos de bici para entrar en calor"));
    notas_->setTabChangesFocus(true);
    // Room for two lines of text, plus 24 px for frame and padding.
    notas_->setFixedHeight(notas_->fontMetrics().lineSpacing() * 2 + 24);
    col->addWidget(new FilaFormulario(QStringLiteral("Indicaciones generales (opcional)"), notas_, pagina));
    // Enter in the routine's name or goal saves the whole routine.
    for (QLineEdit* e : {nombre_, objetivo_})
        connect(e, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });

    chips_ = new QWidget(pagina);
    chips_->setObjectName(QStringLiteral("diasRutina"));
    chipsLayout_ = new QHBoxLayout(chips_);
    chipsLayout_->setContentsMargins(0, 8, 0, 0);
    chipsLayout_->setSpacing(8);
    col->addWidget(chips_);

    tarjetas_ = new QWidget(pagina);
    tarjetas_->setObjectName(QStringLiteral("ejerciciosDelDia"));
    tarjetasLayout_ = new QVBoxLayout(tarjetas_);
    tarjetasLayout_->setContentsMargins(0, 0, 0, 0);
    tarjetasLayout_->setSpacing(10);
    col->addWidget(tarjetas_);

    auto* acciones = new QHBoxLayout;
    agregar_ = boton(QString(), QStringLiteral("agregarEjercicios"), "botonContorno", pagina);
    connect(agregar_, &QPushButton::clicked, this, &RutinaFormScreen::abrirSelector);
    quitarDia_ = boton(QString(), QStringLiteral("quitarDia"), "botonContorno", pagina);
    connect(quitarDia_, &QPushButton::clicked, this, &RutinaFormScreen::quitarDiaSeleccionado);
    acciones->addWidget(agregar_);
    acciones->addWidget(quitarDia_);
    acciones->addStretch(1);
    col->addLayout(acciones);

    mensaje_ = etiqueta(QString(), pagina, nullptr, QStringLiteral("mensajeRutina"));
    app_theme::tono(mensaje_, "error");
    mensaje_->hide();
    col->addWidget(mensaje_);
    col->addStretch(1);

    // The save button is parented to the screen, not the scrolling page, and set as the floating
    // button, so it stays in view while scrolling.
    guardar_ = new PrimaryButton(QStringLiteral("Guardar rutina"), this);
    guardar_->setObjectName(QStringLiteral("guardarRutina"));
    guardar_->setAccessibleName(QStringLiteral("Guardar rutina"));
    guardar_->setMinimumWidth(220);
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(this, guardar()); });
    setFloatingButton(guardar_);

    // Both rebuilds must run once here; until they do, the chip row and card list are empty.
    mostrarDias();
    mostrarEjercicios();
    setFocusProxy(nombre_);
    nombre_->setFocus();
}

QString RutinaFormScreen::mensaje() const
{
    return mensaje_->text();
}

// The snapshot that validarRutina checks. Items are copied with whatever has been typed into the
// cards so far.
RutinaBorrador RutinaFormScreen::borrador() const
{
    RutinaBorrador b;
    b.nombre = nombre_->text();
    b.objetivo = objetivo_->text();
    b.notas = notas_->toPlainText();
    b.dias = dias_;
    b.items = items_;
    return b;
}

// Returns the indices into items_ of one day's items, in list order. For example, days [1, 2, 1,
// 1] give [0, 2, 3] for day 1. Card positions map back to items_ through this list.
QList<int> RutinaFormScreen::indicesDelDia(int dia) const
{
    QList<int> out;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].dia == dia) out.append(i);
    return out;
}

void RutinaFormScreen::seleccionarDia(int dia)
{
    // Days outside 1..dias_ are ignored, so a stale chip cannot select a day that was removed.
    if (dia < 1 || dia > dias_) return;
    diaSeleccionado_ = dia;
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::otroDia()
{
    if (dias_ >= kMaxDias) return;
    ++dias_;
    // The focus target is set before seleccionarDia, because that call runs the rebuild that uses
    // it.
    enfocarLuego(QStringLiteral("dia%1").arg(dias_));
    seleccionarDia(dias_);
}

void RutinaFormScreen::quitarDiaSeleccionado()
{
    if (dias_ <= 1) return;
    quitarDia(items_, diaSeleccionado_);
    --dias_;
    // After dias_ drops, a selection past the last day moves onto it. With 3 days and day 3
    // selected, the selection becomes day 2.
    if (diaSeleccionado_ > dias_) diaSeleccionado_ = dias_;
    enfocarLuego(QStringLiteral("dia%1").arg(diaSeleccionado_));
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::subir(int k)
{
    const QList<int> del = indicesDelDia(diaSeleccionado_);
    if (k <= 0 || k >= del.size()) return;
    // Swaps with the previous item of the same day, which may sit further back in items_ when
    // other days are in between. For day 1 at [0, 2, 3], subir(2) swaps items_[3] and items_[2];
    // subir(1) swaps items_[2] and items_[0].
    items_.swapItemsAt(del[k], del[k - 1]);
    // Focus follows the moved card to its Subir button. At position 0 that button is disabled, so
    // the rebuild falls back to "Agregar ejercicios".
    enfocarLuego(QStringLiteral("subir%1").arg(k - 1));
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::bajar(int k)
{
    const QList<int> del = indicesDelDia(diaSeleccionado_);
    if (k < 0 || k + 1 >= del.size()) return;
    items_.swapItemsAt(del[k], del[k + 1]);
    // Focus follows the moved card. On the last card Bajar is disabled, so focus goes to "Agregar
    // ejercicios" instead.
    enfocarLuego(QStringLiteral("bajar%1").arg(k + 1));
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::quitar(int k)
{
    const QList<int> del = indicesDelDia(diaSeleccionado_);
    if (k < 0 || k >= del.size()) return;
    items_.removeAt(del[k]);
    // If a card followed the removed one, it now sits at position k and its Quitar gets focus.
    // Removing the last card (quitar(2) of 3) focuses "Agregar ejercicios".
    enfocarLuego(k + 1 < del.size() ? QStringLiteral("quitar%1").arg(k) : QStringLiteral("agregarEjercicios"));
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::agregarAlDia(int dia, const QList<EjercicioElegido>& elegidos)
{
    // dia is the day captured when the picker opened. If that day is no longer in range, the
    // chosen exercises are dropped.
    if (dia < 1 || dia > dias_) return;
    // New items go to the end of items_, so they follow the day's existing items in the order the
    // picker returned them.
    for (const EjercicioElegido& e : elegidos) items_.append(RutinaItemBorrador::deElegido(e, dia));
    diaSeleccionado_ = dia;
    mostrarDias();
    mostrarEjercicios();
}

void RutinaFormScreen::enfocarLuego(const QString& nombre)
{
    enfocar_ = nombre;
}

void RutinaFormScreen::mostrarDias()
{
    // The row is rebuilt every time, so chip labels and the checked state always match dias_,
    // items_ and diaSeleccionado_.
    vaciarLayout(chipsLayout_);
    for (int dia = 1; dia <= dias_; ++dia) {
        // Each chip shows the day and its item count; three items on day 2 give "Día 2 (3)".
        const QString texto = QStringLiteral("Día %1 (%2)").arg(dia).arg(indicesDelDia(dia).size());
        auto* chip = boton(texto, QStringLiteral("dia%1").arg(dia), "chip", chips_);
        chip->setCheckable(true);
        chip->setChecked(dia == diaSeleccionado_);
        connect(chip, &QPushButton::clicked, this, [this, dia] {
            enfocarLuego(QStringLiteral("dia%1").arg(dia));
            seleccionarDia(dia);
        });
        chipsLayout_->addWidget(chip);
        chip->show();  // at once, not when the layout gets to it
    }
    if (dias_ < kMaxDias) {
        auto* otro = boton(QStringLiteral("Otro día"), QStringLiteral("otroDia"), "chip", chips_);
        connect(otro, &QPushButton::clicked, this, &RutinaFormScreen::otroDia);
        chipsLayout_->addWidget(otro);
        otro->show();
    }
    chipsLayout_->addStretch(1);
    const QString agregar = QStringLiteral("Agregar ejercicios al día %1").arg(diaSeleccionado_);
    agregar_->setText(agregar);
    agregar_->setAccessibleName(agregar);
    const QString quitar = QStringLiteral("Quitar día %1").arg(diaSeleccionado_);
    quitarDia_->setText(quitar);
    quitarDia_->setAccessibleName(quitar);
    // Hidden when there is a single day, matching quitarDiaSeleccionado's refusal to go below one.
    quitarDia_->setVisible(dias_ > 1);
}

void RutinaFormScreen::mostrarEjercicios()
{
    // Cards are rebuilt from items_. Each field writes into items_ as it changes, so a rebuild
    // loses no typed text.
    vaciarLayout(tarjetasLayout_);
    const QList<int> del = indicesDelDia(diaSeleccionado_);
    if (del.isEmpty()) {
        QLabel* vacio = etiqueta(QStringLiteral("Este día todavía no tiene ejercicios."), tarjetas_, "secundario",
                                 QStringLiteral("sinEjercicios"));
        tarjetasLayout_->addWidget(vacio);
        vacio->show();
    }
    for (int k = 0; k < del.size(); ++k) {
        QWidget* card = tarjeta(del[k], k, int(del.size()));
        tarjetasLayout_->addWidget(card);
        card->show();  // at once, so focus and tab order reach it now
    }
    // The tab order follows the page: fields, chips, cards, actions.
    QWidget* anterior = notas_;
    // Widgets with the NoFocus policy are skipped, so the chain links only focusable widgets.
    const auto encadenar = [&anterior](QWidget* w) {
        if (!w->focusPolicy()) return;
        setTabOrder(anterior, w);
        anterior = w;
    };
    for (QPushButton* chip : chips_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (!chip->isHidden()) encadenar(chip);
    // findChildren walks the cards in creation order, which is card order, and picks out their
    // buttons and line edits.
    for (QWidget* w : tarjetas_->findChildren<QWidget*>())
        if (!w->isHidden() && (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))) encadenar(w);
    encadenar(agregar_);
    // isVisibleTo reads the hidden state that mostrarDias has just set on the button.
    if (quitarDia_->isVisibleTo(this)) encadenar(quitarDia_);
    encadenar(guardar_);
    if (!enfocar_.isEmpty()) {
        // The pending name is used once. Later rebuilds without a new request leave focus where it
        // is.
        const QString nombre = std::exchange(enfocar_, QString());
        QWidget* w = findChild<QWidget*>(nombre);
        // If the target is missing, hidden or disabled (such as Subir on the first card), focus
        // goes to "Agregar ejercicios".
        if (w && !w->isHidden() && w->isEnabled()) w->setFocus();
        else agregar_->setFocus();
    }
}

// indice is the item's place in items_, posicion its place within the day, and total the day's
// item count. The buttons use posicion; the fields use indice.
QWidget* RutinaFormScreen::tarjeta(int indice, int posicion, int total)
{
    const RutinaItemBorrador& item = items_[indice];
    auto* card = new QFrame(tarjetas_);
    card->setObjectName(QStringLiteral("tarjetaEjercicio"));
    app_theme::rol(card, "tarjeta");
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(12);
    arriba->addWidget(new EjercicioImagen(scope_, FuenteImagenEjercicio::de(item), item.nombre, 64, card));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiqueta(item.nombre, card, "negrita", QStringLiteral("nombreEjercicio")));
    textos->addWidget(etiqueta(item.grupo.value_or(QString()), card, "secundario", QStringLiteral("grupoEjercicio")));
    textos->addStretch(1);
    arriba->addLayout(textos, 1);
    auto* subir = boton(QStringLiteral("Subir"), QStringLiteral("subir%1").arg(posicion), "botonChico", card);
    // The first card cannot move up and the last cannot move down.
    subir->setEnabled(posicion > 0);
    connect(subir, &QPushButton::clicked, this, [this, posicion] { this->subir(posicion); });
    auto* bajar = boton(QStringLiteral("Bajar"), QStringLiteral("bajar%1").arg(posicion), "botonChico", card);
    bajar->setEnabled(posicion + 1 < total);
    connect(bajar, &QPushButton::clicked, this, [this, posicion] { this->bajar(posicion); });
    auto* quitar = boton(QStringLiteral("Quitar"), QStringLiteral("quitar%1").arg(posicion), "botonChico", card);
    connect(quitar, &QPushButton::clicked, this, [this, posicion] { this->quitar(posicion); });
    for (QPushButton* b : {subir, bajar, quitar}) arriba->addWidget(b, 0, Qt::AlignTop);
    col->addLayout(arriba);

    // Each field writes what is typed straight into its entry.
    const auto campo = [this, card, indice](const QString& nombre, const QString& valor, const QString& pista,
                                            QString RutinaItemBorrador::*destino) {
        auto* e = new QLineEdit(valor, card);
        e->setObjectName(nombre);
        e->setPlaceholderText(pista);
        connect(e, &QLineEdit::textChanged, this, [this, indice, destino](const QString& t) {
            // destino points to the draft's QString member that this field edits. The size check
            // keeps a field that outlives its item from writing past the end.
            if (indice < items_.size()) items_[indice].*destino = t;
        });
        // Enter in any card field saves the whole routine.
        connect(e, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });
        return e;
    };
    auto* grilla = new QGridLayout;
    grilla->setHorizontalSpacing(10);
    QLineEdit* series = campo(QStringLiteral("series"), item.series, QStringLiteral("4"), &RutinaItemBorrador::series);
    // Series accepts only zero to three digits.
    series->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), series));
    series->setInputMethodHints(Qt::ImhDigitsOnly);
    const QList<QPair<QString, QLineEdit*>> campos{
        {QStringLiteral("Series"), series},
        {QStringLiteral("Repeticiones"),
         campo(QStringLiteral("repeticiones"), item.repeticiones, QStringLiteral("10-12"),
               &RutinaItemBorrador::repeticiones)},
        {QStringLiteral("Peso"),
         campo(QStringLiteral("peso"), item.peso, QStringLiteral("20 kg"), &RutinaItemBorrador::peso)},
        {QStringLiteral("Descanso"),
         campo(QStringLiteral("descanso"), item.descanso, QStringLiteral("60 s"), &RutinaItemBorrador::descanso)},
    };
    for (int c = 0; c < campos.size(); ++c) {
        grilla->addWidget(new FilaFormulario(campos[c].first, campos[c].second, card), 0, c);
        grilla->setColumnStretch(c, 1);
    }
    col->addLayout(grilla);
    col->addWidget(
        new FilaFormulario(QStringLiteral("Indicaciones (opcional)"),
                           campo(QStringLiteral("notasEjercicio"), item.notas,
                                 QStringLiteral("Por ejemplo: bajar lento, espalda recta"), &RutinaItemBorrador::notas),
                           card));
    return card;
}

void RutinaFormScreen::abrirSelector()
{
    Navigator* nav = Navigator::of(this);
    // Opens only while this screen is on top, so a second click while the picker is shown does not
    // push another one.
    if (!nav || !nav->isTop(this)) return;
    const int dia = diaSeleccionado_;
    auto* selector = new ElegirEjerciciosScreen(scope_, dia);
    QPointer<RutinaFormScreen> self(this);
    // The day is fixed now. The QPointer drops the result if the form was closed before the picker
    // confirmed.
    connect(selector, &ElegirEjerciciosScreen::agregados, this, [self, dia](const QList<EjercicioElegido>& elegidos) {
        if (self) self->agregarAlDia(dia, elegidos);
    });
    nav->push(selector);
}

void RutinaFormScreen::setGuardando(bool guardando)
{
    // While guardando_ is set, guardar ignores further Enter presses or clicks until the reply
    // arrives.
    guardando_ = guardando;
    guardar_->setBusy(guardando);
}

void RutinaFormScreen::setMensaje(const QString& texto)
{
    mensaje_->setText(texto);
    mensaje_->setVisible(!texto.isEmpty());
}

QCoro::Task<> RutinaFormScreen::guardar()
{
    if (guardando_) co_return;
    // validarRutina yields either an error message or the routine to send.
    const auto validada = validarRutina(borrador());
    if (const QString* error = std::get_if<QString>(&validada)) {
        setMensaje(*error);
        co_return;
    }
    setMensaje(QString());
    setGuardando(true);
    // Everything the save reads is copied now: the editor may close meanwhile.
    QPointer<RutinaFormScreen> self(this);
    AppScope* scope = &scope_;
    const QString socioId = socioId_;
    const std::optional<QString> id = rutinaId_;
    const RutinaNueva rutina = std::get<RutinaNueva>(validada);
    std::optional<RutinaModel> guardadaRutina;
    QString error;
    try {
        RutinasRepository& repo = rutinasRepositoryProvider(*scope);
        // An existing routine is updated under its own id; a new one is created under the member's
        // id.
        QString destino = id.value_or(socioId);
        RutinaNueva enviada = rutina;
        if (id) guardadaRutina = co_await repo.actualizar(std::move(destino), std::move(enviada));
        else guardadaRutina = co_await repo.crear(std::move(destino), std::move(enviada));
    } catch (const std::exception& e) {
        error = mensajeDeRespuesta(e, QStringLiteral("No pudimos guardar la rutina."));
    }
    if (guardadaRutina) {
        // Cached lists and the routine itself are invalidated even if the editor has closed, but
        // only for providers that have already started loading.
        if (auto& lista = rutinasDelSocioProvider(*scope, socioId); lista.started()) lista.invalidate();
        if (auto& una = rutinaProvider(*scope, guardadaRutina->id); una.started()) una.invalidate();
    }
    if (!self) co_return;
    setGuardando(false);
    if (!guardadaRutina) {
        setMensaje(error);
        co_return;
    }
    rutinaId_ = guardadaRutina->id;  // a later save updates it instead of creating another
    Q_EMIT guardada(*guardadaRutina);
    // Pops only if this screen is still on top, so a screen pushed in the meantime is not closed.
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}
