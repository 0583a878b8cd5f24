#include "screens/compartido/articulo_search_field.h"

#include "core/formato.h"
#include "core/network/validation_errors.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/busqueda_remota.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/progress_ring.h"
#include "core/theme/app_theme.h"
#include "services/articulos_repository.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
constexpr int kRolPrecio = Qt::UserRole + 1;
constexpr int kRolPromocion = Qt::UserRole + 2;

QIcon iconoBuscar()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colores::kTextoSecundario, 2));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
    return QIcon(pm);
}

// Two lines per result: the description, and the price line (green bold
// while a promotion is in force).
class ResultadoDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), option.fontMetrics.height() * 2 + 18);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        const int h = option.fontMetrics.height();
        p->save();
        p->setPen(colores::kTexto);
        p->drawText(QRect(r.left(), r.top(), r.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        QFont f = option.font;
        const bool promo = index.data(kRolPromocion).toBool();
        if (promo) f.setBold(true);
        p->setFont(f);
        p->setPen(promo ? colores::kVuelto : colores::kTextoSecundario);
        p->drawText(QRect(r.left(), r.top() + h + 4, r.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(kRolPrecio).toString());
        p->restore();
    }
};
}  // namespace

// The listed articles.
class ArticuloResultadosModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.size()) return {};
        const ArticuloModel& a = items[index.row()];
        switch (role) {
        case Qt::DisplayRole: return a.descripcion;
        case Qt::AccessibleTextRole: return a.descripcion + QStringLiteral(", ") + ArticuloSearchField::textoPrecio(a);
        case kRolPrecio: return ArticuloSearchField::textoPrecio(a);
        case kRolPromocion: return a.promocionVigente;
        default: return {};
        }
    }
    void reemplazar(QList<ArticuloModel> nuevos, bool conMas = false)
    {
        beginResetModel();
        items = std::move(nuevos);
        hayMas = conMas;
        pedidas = false;
        ++listado;
        endResetModel();
    }
    void agregar(const QList<ArticuloModel>& mas, bool conMas)
    {
        if (!mas.isEmpty()) {
            const int n = static_cast<int>(items.size());
            beginInsertRows({}, n, n + static_cast<int>(mas.size()) - 1);
            items += mas;
            endInsertRows();
        }
        hayMas = conMas;
        pedidas = false;
    }
    // The view asks for the next rows as it scrolls to the end; once until they come.
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && hayMas && !pedidas; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!canFetchMore(parent)) return;
        pedidas = true;
        if (alPedirMas) alPedirMas();
    }
    QList<ArticuloModel> items;
    bool hayMas = false;
    bool pedidas = false;
    // Counts the listings: the next rows of an older one are dropped.
    quint64 listado = 0;
    std::function<void()> alPedirMas;
};

ArticuloSearchField::Buscador ArticuloSearchField::buscadorDe(AppScope& scope)
{
    ArticulosRepository* repo = &scope.get<ArticulosRepository>();
    return [repo](QString text, int desde) -> QCoro::Task<ArticulosPage> {
        if (desde == 0) co_return co_await repo->listar(text);
        co_return co_await repo->listarOffline(text, desde, ArticulosRepository::kTramoOffline);
    };
}

ArticuloSearchField::ArticuloSearchField(AppScope& scope, bool compact, QWidget* parent)
    : ArticuloSearchField(buscadorDe(scope), compact, parent)
{
    sonido_ = scope.platform().sound;
}

ArticuloSearchField::ArticuloSearchField(Buscador buscar, bool compact, QWidget* parent)
    : QWidget(parent), buscar_(std::move(buscar)), compact_(compact), campo_(new QLineEdit(this)),
      aviso_(new QLabel(this)), progreso_(new ProgressRing(18, 2.0, colores::kAzul, campo_)),
      lista_(new QListView(this)), modelo_(new ArticuloResultadosModel(this)), busqueda_(new BusquedaRemota(this))
{
    setObjectName(QStringLiteral("articuloSearchField"));
    const QString hint = QStringLiteral("Buscar artículo por descripción o código...");
    campo_->setObjectName(QStringLiteral("buscarArticulo"));
    campo_->setPlaceholderText(hint);
    campo_->setAccessibleName(hint);
    campo_->addAction(iconoBuscar(), QLineEdit::LeadingPosition);
    campo_->setTextMargins(0, 0, 26, 0);
    campo_->installEventFilter(this);
    progreso_->hide();

    lista_->setObjectName(QStringLiteral("resultadosArticulos"));
    lista_->setAccessibleName(QStringLiteral("Resultados de la búsqueda"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new ResultadoDelegate(lista_));
    lista_->setUniformItemSizes(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setMaximumHeight(kAltoMaximoLista);
    lista_->installEventFilter(this);
    lista_->hide();

    aviso_->setObjectName(QStringLiteral("avisoBusqueda"));
    aviso_->setWordWrap(true);
    app_theme::rol(aviso_, "error");
    aviso_->hide();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(campo_);
    col->addWidget(aviso_);
    col->addWidget(lista_);

    modelo_->alPedirMas = [this] { lanzar(this, traerMas()); };
    connect(busqueda_, &BusquedaRemota::buscar, this, [this] { lanzar(this, this->buscar(campo_->text(), false)); });
    connect(campo_, &QLineEdit::textEdited, this, &ArticuloSearchField::alCambiarTexto);
    connect(campo_, &QLineEdit::returnPressed, this, &ArticuloSearchField::alEnviar);
    connect(lista_, &QListView::clicked, this, &ArticuloSearchField::elegirIndice);
    connect(lista_, &QListView::activated, this, &ArticuloSearchField::elegirIndice);
    setFocusProxy(campo_);
}

ArticuloSearchField::~ArticuloSearchField() = default;

const QList<ArticuloModel>& ArticuloSearchField::resultados() const
{
    return modelo_->items;
}

void ArticuloSearchField::enfocar()
{
    campo_->setFocus(Qt::ShortcutFocusReason);
    campo_->selectAll();
}

QString ArticuloSearchField::textoPrecio(const ArticuloModel& a)
{
    QString t = pesosPlano(a.precioVenta);
    if (a.promocionVigente) t += QStringLiteral(" → ") + pesosPlano(a.precioVigente);
    if (a.stockActual) t += QStringLiteral(" · stock: ") + QString::number(*a.stockActual);
    return t;
}

void ArticuloSearchField::alCambiarTexto(const QString& text)
{
    quitarAviso();
    if (text.isEmpty()) {
        busqueda_->cancelar();  // an answer still on its way must not bring the list back
        setBuscando(false);
        limpiarResultados();
        return;
    }
    busqueda_->programar();
}

void ArticuloSearchField::alEnviar()
{
    const QString text = campo_->text();
    if (text.trimmed().isEmpty()) return;
    busqueda_->cancelar();  // the pending search of the same text is not needed
    lanzar(this, buscar(text, true));
}

QCoro::Task<> ArticuloSearchField::buscar(QString text, bool elegirPrimero)
{
    const quint64 turno = busqueda_->turno();
    setBuscando(true);
    // A copy of the call: it must outlive this field if it closes meanwhile.
    const Buscador buscador = buscar_;
    QPointer<ArticuloSearchField> self(this);
    ArticulosPage encontrados;
    std::optional<QString> fallo;
    try {
        encontrados = co_await buscador(text, 0);
    } catch (const std::exception& e) {
        fallo = mensajeGeneral(e);
    }
    if (!self || !busqueda_->vigente(turno)) co_return;  // a newer search owns the list
    setBuscando(false);
    const QString codigo = text.trimmed();
    if (fallo) {
        if (elegirPrimero) avisarNadaAgregado(QStringLiteral("No se pudo buscar «%1»: %2").arg(codigo, *fallo));
    } else if (elegirPrimero && !encontrados.data.isEmpty()) {
        const ArticuloModel primero = encontrados.data.first();
        mostrarResultados(std::move(encontrados), text);
        elegir(primero);
    } else {
        mostrarResultados(std::move(encontrados), text);
        if (elegirPrimero) avisarNadaAgregado(QStringLiteral("No se encontró «%1».").arg(codigo));
    }
    Q_EMIT busquedaTerminada();
}

QCoro::Task<> ArticuloSearchField::traerMas()
{
    const quint64 listado = modelo_->listado;
    const Buscador buscador = buscar_;
    const QString text = textoMostrado_;
    const int desde = static_cast<int>(modelo_->items.size());
    QPointer<ArticuloSearchField> self(this);
    ArticulosPage page;
    try {
        page = co_await buscador(text, desde);
    } catch (const std::exception&) {
        // The rows listed stay; the next scroll to the end asks again.
        if (self && modelo_->listado == listado) modelo_->agregar({}, true);
        co_return;
    }
    if (!self || modelo_->listado != listado) co_return;
    modelo_->agregar(page.data, quedanEnElEspejo(page));
}

void ArticuloSearchField::elegirIndice(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= modelo_->items.size()) return;
    elegir(modelo_->items[index.row()]);
}

void ArticuloSearchField::avisarNadaAgregado(const QString& texto)
{
    if (sonido_) sonido_->play(QString::fromLatin1(kSonidoError));
    aviso_->setText(texto);
    aviso_->setAccessibleName(texto);
    aviso_->show();
    // The next scan replaces the code left in the field.
    if (!compact_) campo_->setFocus(Qt::OtherFocusReason);
    campo_->selectAll();
}

void ArticuloSearchField::quitarAviso()
{
    aviso_->hide();
    aviso_->clear();
}

void ArticuloSearchField::elegir(const ArticuloModel& articulo)
{
    quitarAviso();
    const ArticuloModel copia = articulo;
    busqueda_->cancelar();  // neither a pending search nor an answer on its way may list again
    setBuscando(false);
    campo_->clear();
    limpiarResultados();
    if (compact_) campo_->clearFocus();
    else campo_->setFocus(Qt::OtherFocusReason);
    Q_EMIT seleccionado(copia);
}

void ArticuloSearchField::mostrarResultados(ArticulosPage page, const QString& texto)
{
    textoMostrado_ = texto;
    const bool conMas = quedanEnElEspejo(page);
    modelo_->reemplazar(std::move(page.data), conMas);
    lista_->setVisible(!modelo_->items.isEmpty());
    if (!modelo_->items.isEmpty()) {
        const int filas = std::min<int>(static_cast<int>(modelo_->items.size()), 8);
        const int alto = lista_->sizeHintForRow(0) * filas + 2 * lista_->frameWidth() + 2;
        lista_->setFixedHeight(std::min(alto, kAltoMaximoLista));
    }
}

void ArticuloSearchField::limpiarResultados()
{
    textoMostrado_.clear();
    modelo_->reemplazar({});
    lista_->hide();
}

void ArticuloSearchField::setBuscando(bool on)
{
    buscando_ = on;
    progreso_->move(campo_->width() - progreso_->width() - 8, (campo_->height() - progreso_->height()) / 2);
    progreso_->setVisible(on);
}

bool ArticuloSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // Esc clears a typed search first; only an empty field lets it close the screen.
    if (watched == campo_ && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !campo_->text().isEmpty()) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == campo_ && key->key() == Qt::Key_Down && lista_->isVisible()) {
            lista_->setFocus(Qt::TabFocusReason);
            lista_->setCurrentIndex(modelo_->index(0));
            return true;
        }
        if (watched == campo_ && key->key() == Qt::Key_Escape && !campo_->text().isEmpty()) {
            campo_->clear();
            alCambiarTexto(QString());
            return true;
        }
        if (watched == lista_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            elegirIndice(lista_->currentIndex());
            return true;
        }
        if (watched == lista_ && key->key() == Qt::Key_Up && lista_->currentIndex().row() <= 0) {
            campo_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (watched == campo_ && event->type() == QEvent::Resize && progreso_->isVisible()) setBuscando(true);
    return QWidget::eventFilter(watched, event);
}
