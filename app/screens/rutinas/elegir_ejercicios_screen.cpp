#include "screens/rutinas/elegir_ejercicios_screen.h"

#include "core/catalogo/ejercicios.h"
#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/primary_button.h"
#include "providers/rutinas_providers.h"
#include "screens/rutinas/nuevo_ejercicio_dialog.h"
#include "screens/rutinas/widgets/ejercicio_imagen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kAnchoTarjeta = 168;
constexpr int kAltoImagen = 90;
constexpr int kAltoTarjeta = kAltoImagen + 82;

// The grid: Space or Enter toggles the current card (a click does too).
class GrillaEjercicios : public QListView {
public:
    using QListView::QListView;
    std::function<void(int)> alternar;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool tecla = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (tecla && currentIndex().isValid() && e->modifiers() == Qt::NoModifier) {
            alternar(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(e);
    }
};

}  // namespace

// ---- Model ---------------------------------------------------------------------

EjerciciosGridModel::EjerciciosGridModel(AppScope& scope, QObject* parent) : QAbstractListModel(parent), scope_(scope)
{
}

void EjerciciosGridModel::setCandidatos(QList<EjercicioElegido> candidatos)
{
    beginResetModel();
    candidatos_ = std::move(candidatos);
    endResetModel();
    // A card redraws when its photo arrives.
    for (const EjercicioElegido& e : std::as_const(candidatos_)) {
        if (!e.propioId || !e.tieneImagen) continue;
        auto& foto = imagenEjercicioProvider(scope_, *e.propioId);
        const QString clave = e.clave();
        if (conectadas_.contains(clave)) continue;
        conectadas_.insert(clave);
        volverAPedirSiFallo(foto);  // shown again in this picker: a failed photo is fetched again
        connect(&foto, &ProviderBase::changed, this, [this, clave] {
            for (int i = 0; i < candidatos_.size(); ++i)
                if (candidatos_[i].clave() == clave) Q_EMIT dataChanged(index(i), index(i));
        });
    }
}

void EjerciciosGridModel::setSeleccion(const SeleccionEjercicios* seleccion)
{
    seleccion_ = seleccion;
}

void EjerciciosGridModel::seleccionCambiada()
{
    if (!candidatos_.isEmpty()) Q_EMIT dataChanged(index(0), index(int(candidatos_.size()) - 1), {RolSeleccionado});
}

int EjerciciosGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(candidatos_.size());
}

QVariant EjerciciosGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= candidatos_.size()) return {};
    const EjercicioElegido& e = candidatos_[index.row()];
    const bool propio = e.propioId.has_value();
    const bool elegido = seleccion_ && seleccion_->contiene(e.clave());
    switch (role) {
    case Qt::DisplayRole: return e.nombre;
    case Qt::AccessibleTextRole: {
        QString texto = e.nombre;
        if (propio) texto += QStringLiteral(", Propio");
        if (e.grupo) texto += QStringLiteral(", ") + *e.grupo;
        return texto;
    }
    case Qt::AccessibleDescriptionRole: return elegido ? QStringLiteral("Elegido") : QString();
    case RolGrupo: return e.grupo.value_or(QString());
    case RolPropio: return propio;
    case RolSeleccionado: return elegido;
    case RolClave: return e.clave();
    default: return {};
    }
}

// ---- Card ----------------------------------------------------------------------

EjercicioTarjetaDelegate::EjercicioTarjetaDelegate(EjerciciosGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{
}

QSize EjercicioTarjetaDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kAnchoTarjeta, kAltoTarjeta};
}

void EjercicioTarjetaDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const EjercicioElegido& e = model_->candidatos().at(index.row());
    const bool elegido = index.data(EjerciciosGridModel::RolSeleccionado).toBool();
    const bool foco = option.state & QStyle::State_HasFocus;
    const bool encima = option.state & QStyle::State_MouseOver;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF caja = QRectF(option.rect).adjusted(5, 5, -5, -5);
    QPainterPath marco;
    marco.addRoundedRect(caja, 12, 12);
    p->fillPath(marco, elegido ? QColor(0xDD, 0xE2, 0xF7) : (encima ? colores::kEncima : QColor(Qt::white)));
    p->setPen(
        QPen(elegido ? colores::kAzul : (foco ? colores::kAzul : colores::kBorde), elegido ? 3.0 : (foco ? 2 : 1)));
    p->drawPath(marco);
    if (foco && elegido) {
        p->setPen(QPen(colores::kNaranja, 1.5, Qt::DashLine));
        p->drawRoundedRect(caja.adjusted(4, 4, -4, -4), 9, 9);
    }

    const QRectF imagen(caja.left() + 8, caja.top() + 8, caja.width() - 16, kAltoImagen);
    ejercicio_imagen::pintar(*p, imagen, ejercicio_imagen::vistaDe(model_->scope(), FuenteImagenEjercicio::de(e)));
    if (e.propioId) {
        QFont f = option.font;
        f.setBold(true);
        f.setPixelSize(11);
        p->setFont(f);
        const QString texto = QStringLiteral("Propio");
        const int ancho = QFontMetrics(f).horizontalAdvance(texto) + 14;
        const QRectF insignia(imagen.left() + 4, imagen.top() + 4, ancho, 18);
        QPainterPath fondo;
        fondo.addRoundedRect(insignia, 9, 9);
        p->fillPath(fondo, colores::kNaranja);
        p->setPen(Qt::white);
        p->drawText(insignia, Qt::AlignCenter, texto);
    }
    if (elegido) {
        const QRectF marca(imagen.right() - 26, imagen.top() + 4, 22, 22);
        p->setPen(Qt::NoPen);
        p->setBrush(colores::kAzul);
        p->drawEllipse(marca);
        p->setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPolyline(QPolygonF({marca.topLeft() + QPointF(6, 11.5), marca.topLeft() + QPointF(9.5, 15),
                                   marca.topLeft() + QPointF(16, 7.5)}));
    }

    QFont nombreFont = option.font;
    nombreFont.setBold(true);
    p->setFont(nombreFont);
    p->setPen(colores::kTexto);
    const QFontMetrics fm(nombreFont);
    const QRectF nombreCaja(caja.left() + 8, imagen.bottom() + 6, caja.width() - 16, fm.lineSpacing() * 2);
    // At most two lines; the second ends with "…" when it does not fit.
    QString nombre = e.nombre;
    const QStringList palabras = nombre.split(QLatin1Char(' '));
    QString primera;
    qsizetype usadas = 0;
    for (; usadas < palabras.size(); ++usadas) {
        const QString prueba = primera.isEmpty() ? palabras[usadas] : primera + QLatin1Char(' ') + palabras[usadas];
        if (fm.horizontalAdvance(prueba) > nombreCaja.width() && !primera.isEmpty()) break;
        primera = prueba;
    }
    const QString resto = palabras.mid(usadas).join(QLatin1Char(' '));
    p->drawText(QRectF(nombreCaja.left(), nombreCaja.top(), nombreCaja.width(), fm.lineSpacing()),
                Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(primera, Qt::ElideRight, int(nombreCaja.width())));
    if (!resto.isEmpty())
        p->drawText(
            QRectF(nombreCaja.left(), nombreCaja.top() + fm.lineSpacing(), nombreCaja.width(), fm.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(resto, Qt::ElideRight, int(nombreCaja.width())));
    QFont grupoFont = option.font;
    grupoFont.setPixelSize(12);
    p->setFont(grupoFont);
    p->setPen(colores::kTextoSecundario);
    p->drawText(QRectF(nombreCaja.left(), nombreCaja.bottom() + 2, nombreCaja.width(), 18),
                Qt::AlignLeft | Qt::AlignVCenter, e.grupo.value_or(QString()));
    p->restore();
}

// ---- Screen --------------------------------------------------------------------

ElegirEjerciciosScreen::ElegirEjerciciosScreen(AppScope& scope, int dia, QWidget* parent)
    : ElegirEjerciciosScreen(scope, dia, new QWidget, parent)
{
}

ElegirEjerciciosScreen::ElegirEjerciciosScreen(AppScope& scope, int dia, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Ejercicios del día %1").arg(dia), body, AppSection::clientes, parent),
      scope_(scope), dia_(dia)
{
    setObjectName(QStringLiteral("elegirEjerciciosScreen"));
    auto* propio = botonDeBarra(QStringLiteral("Ejercicio propio"), icono(Icono::Mas, Qt::white, 22),
                                QStringLiteral("ejercicioPropio"), this);
    connect(propio, &QToolButton::clicked, this, [this] { lanzar(this, nuevoEjercicio()); });
    addAction(propio);

    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(10);
    busqueda_ = new QLineEdit(body);
    busqueda_->setObjectName(QStringLiteral("buscarEjercicio"));
    busqueda_->setPlaceholderText(QStringLiteral("Buscar ejercicio"));
    busqueda_->setAccessibleName(QStringLiteral("Buscar ejercicio"));
    busqueda_->setClearButtonEnabled(true);
    busqueda_->addAction(icono(Icono::Lupa, colores::kTextoSecundario, 18), QLineEdit::LeadingPosition);
    connect(busqueda_, &QLineEdit::textChanged, this, &ElegirEjerciciosScreen::filtrar);
    col->addWidget(busqueda_);

    auto* chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("gruposEjercicio"));
    auto* fila = new QHBoxLayout(chips);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    grupos_ = new QButtonGroup(this);
    grupos_->setExclusive(true);
    QStringList nombres{QStringLiteral("Todos")};
    nombres += gruposMusculares();
    for (const QString& g : std::as_const(nombres)) {
        auto* chip = new QPushButton(g, chips);
        chip->setObjectName(QStringLiteral("grupo_") + g);
        chip->setAccessibleName(g);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        app_theme::rol(chip, "chip");
        chip->setChecked(g == nombres.first());
        grupos_->addButton(chip);
        fila->addWidget(chip);
        const QString grupo = g == nombres.first() ? QString() : g;
        connect(chip, &QPushButton::clicked, this, [this, grupo] { setGrupo(grupo); });
    }
    fila->addStretch(1);
    col->addWidget(chips);

    model_ = new EjerciciosGridModel(scope, this);
    model_->setSeleccion(&seleccion_);
    auto* grilla = new GrillaEjercicios(body);
    grilla->alternar = [this](int f) { alternar(f); };
    grilla_ = grilla;
    grilla_->setObjectName(QStringLiteral("grillaEjercicios"));
    grilla_->setAccessibleName(QStringLiteral("Ejercicios"));
    grilla_->setViewMode(QListView::IconMode);
    grilla_->setResizeMode(QListView::Adjust);
    grilla_->setMovement(QListView::Static);
    grilla_->setWrapping(true);
    grilla_->setUniformItemSizes(true);
    grilla_->setGridSize(QSize(kAnchoTarjeta, kAltoTarjeta));
    grilla_->setSelectionMode(QAbstractItemView::NoSelection);
    grilla_->setMouseTracking(true);
    grilla_->setFrameShape(QFrame::NoFrame);
    grilla_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    app_theme::rol(grilla_, "transparente");
    grilla_->setModel(model_);
    grilla_->setItemDelegate(new EjercicioTarjetaDelegate(model_, grilla_));
    connect(grilla_, &QListView::clicked, this, [this](const QModelIndex& i) { alternar(i.row()); });
    col->addWidget(grilla_, 1);
    vacio_ = new QLabel(QStringLiteral("No hay ejercicios con ese nombre."), body);
    vacio_->setObjectName(QStringLiteral("sinEjercicios"));
    vacio_->setAlignment(Qt::AlignCenter);
    app_theme::rol(vacio_, "secundario");
    col->addWidget(vacio_, 1);

    agregar_ = new PrimaryButton(QString(), this);
    agregar_->setObjectName(QStringLiteral("agregarElegidos"));
    agregar_->setMinimumWidth(200);
    connect(agregar_, &QPushButton::clicked, this, &ElegirEjerciciosScreen::confirmar);
    setFloatingButton(agregar_);

    setTabOrder(busqueda_, chips->findChildren<QPushButton*>().value(0));
    connect(&ejerciciosPropiosProvider(scope_), &ProviderBase::changed, this, &ElegirEjerciciosScreen::filtrar);
    ejerciciosPropiosProvider(scope_).invalidate();  // fresh on every opening
    filtrar();
    mostrarSeleccion();
    setFocusProxy(busqueda_);
    busqueda_->setFocus();
}

const QList<EjercicioElegido>& ElegirEjerciciosScreen::candidatos() const
{
    return model_->candidatos();
}

void ElegirEjerciciosScreen::setBusqueda(const QString& texto)
{
    busqueda_->setText(texto);
}

void ElegirEjerciciosScreen::setGrupo(const QString& grupo)
{
    grupo_ = grupo;
    for (QAbstractButton* b : grupos_->buttons())
        if (b->accessibleName() == (grupo.isEmpty() ? QStringLiteral("Todos") : grupo)) b->setChecked(true);
    filtrar();
}

void ElegirEjerciciosScreen::filtrar()
{
    // Own exercises while they load (or after a failure) are left out.
    const auto& propios = ejerciciosPropiosProvider(scope_).value();
    const QList<EjercicioPropioModel> lista = propios.hasData() && !propios.isLoading() && !propios.hasError()
        ? propios.value()
        : QList<EjercicioPropioModel>();
    const int fila = grilla_->currentIndex().row();
    model_->setCandidatos(candidatosDeEjercicios(lista, grupo_, busqueda_->text()));
    if (fila >= 0 && fila < model_->rowCount()) grilla_->setCurrentIndex(model_->index(fila));
    const bool vacio = model_->rowCount() == 0;
    grilla_->setVisible(!vacio);
    vacio_->setVisible(vacio);
}

void ElegirEjerciciosScreen::alternar(int fila)
{
    if (fila < 0 || fila >= model_->candidatos().size()) return;
    seleccion_.alternar(model_->candidatos().at(fila));
    model_->seleccionCambiada();
    mostrarSeleccion();
}

void ElegirEjerciciosScreen::agregarNuevo(const EjercicioElegido& nuevo)
{
    seleccion_.agregar(nuevo);
    ejerciciosPropiosProvider(scope_).invalidate();
    model_->seleccionCambiada();
    mostrarSeleccion();
}

void ElegirEjerciciosScreen::mostrarSeleccion()
{
    const qsizetype n = seleccion_.cantidad();
    const QString texto = QStringLiteral("Agregar %1").arg(n);
    agregar_->setText(texto);
    agregar_->setAccessibleName(texto);
    agregar_->setVisible(n > 0);
    // The floating button keeps its corner when its text grows.
    agregar_->adjustSize();
    agregar_->move(width() - agregar_->width() - 24, height() - agregar_->height() - 24);
}

void ElegirEjerciciosScreen::confirmar()
{
    if (seleccion_.cantidad() == 0) return;
    const QList<EjercicioElegido> elegidos = seleccion_.elegidos();
    Q_EMIT agregados(elegidos);
    if (Navigator* nav = Navigator::of(this); nav && nav->isTop(this)) nav->pop();
}

QCoro::Task<> ElegirEjerciciosScreen::nuevoEjercicio()
{
    QPointer<ElegirEjerciciosScreen> self(this);
    auto* dialogo = new NuevoEjercicioDialog(scope_, this);
    const int resultado = co_await esperarDialogo(dialogo);
    if (!self || resultado != QDialog::Accepted || !dialogo->creado()) co_return;
    agregarNuevo(*dialogo->creado());
}
