#include "screens/articulos/widgets/articulo_list_item.h"

#include "core/formato.h"

#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

QString subtituloArticulo(const ArticuloModel& a)
{
    QStringList partes;
    if (a.marca && !a.marca->isEmpty()) partes << *a.marca;
    if (a.promocionVigente) partes << pesosPlano(a.precioVenta) + QStringLiteral(" → ") + pesosPlano(a.precioVigente);
    else partes << pesosPlano(a.precioVenta);
    return partes.join(QStringLiteral(" · "));
}

QString textoBadgeStock(const ArticuloModel& a)
{
    QString t = QStringLiteral("Stock: ") + (a.stockActual ? QString::number(*a.stockActual) : QStringLiteral("-"));
    if (a.stockMinimo) t += QStringLiteral(" / mín. ") + QString::number(*a.stockMinimo);
    return t;
}

QColor colorStock(const ArticuloModel& a)
{
    using namespace articulo_colores;
    if (!a.stockActual) return kGris;
    const qint64 stock = *a.stockActual;
    if (stock < 1) return kRojo;
    if (a.stockMinimo) return stock <= *a.stockMinimo ? kAmbar : kVerde;
    return stock < 5 ? kAmbar : kVerde;
}

void ArticulosListModel::setArticulos(QList<ArticuloModel> articulos)
{
    beginResetModel();
    QList<ArticuloModel> anteriores = std::exchange(articulos_, std::move(articulos));
    hayMas_ = false;
    pedidas_ = false;
    endResetModel();
    // A broad search can leave tens of thousands of rows behind: they are
    // freed on a pool thread, not on the UI thread.
    if (anteriores.size() > 1000) (void)QtConcurrent::run([viejos = std::move(anteriores)] {});
}

void ArticulosListModel::agregarArticulos(const QList<ArticuloModel>& mas)
{
    if (mas.isEmpty()) return;
    const int n = static_cast<int>(articulos_.size());
    beginInsertRows({}, n, n + static_cast<int>(mas.size()) - 1);
    articulos_ += mas;
    endInsertRows();
}

void ArticulosListModel::setHayMas(bool hayMas)
{
    hayMas_ = hayMas;
    pedidas_ = false;
}

bool ArticulosListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && hayMas_ && !pedidas_;
}

void ArticulosListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    pedidas_ = true;
    Q_EMIT masPedidas();
}

int ArticulosListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(articulos_.size());
}

QVariant ArticulosListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= articulos_.size()) return {};
    const ArticuloModel& a = articulos_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return a.descripcion;
    case Qt::AccessibleTextRole:
        return a.descripcion + QStringLiteral(", ") + subtituloArticulo(a) + QStringLiteral(", ") + textoBadgeStock(a);
    case ArticuloRole: return a.id;
    case SubtituloRole: return subtituloArticulo(a);
    case BadgeRole: return textoBadgeStock(a);
    case ColorStockRole: return colorStock(a);
    case PromocionRole: return a.promocionVigente;
    default: return {};
    }
}

void ArticuloListItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect r = option.rect;
    const bool seleccionado = option.state & QStyle::State_Selected;
    const bool encima = option.state & QStyle::State_MouseOver;
    if (seleccionado) p->fillRect(r, colores::kSeleccion);
    else if (encima) p->fillRect(r, colores::kEncima);
    else p->fillRect(r, Qt::white);

    // Thin divider under every row.
    p->setPen(colores::kBorde);
    p->drawLine(r.left() + 16, r.bottom(), r.right() - 16, r.bottom());

    const QString badge = index.data(ArticulosListModel::BadgeRole).toString();
    const QColor color = index.data(ArticulosListModel::ColorStockRole).value<QColor>();
    QFont badgeFont = option.font;
    badgeFont.setBold(true);
    const QFontMetrics bm(badgeFont);
    const int badgeW = bm.horizontalAdvance(badge) + 20;
    const int badgeH = bm.height() + 8;
    const QRect badgeRect(r.right() - 16 - badgeW, r.center().y() - badgeH / 2, badgeW, badgeH);
    QColor fondo = color;
    fondo.setAlphaF(0.15);
    QPainterPath path;
    path.addRoundedRect(badgeRect, 8, 8);
    p->fillPath(path, fondo);
    p->setFont(badgeFont);
    p->setPen(color);
    p->drawText(badgeRect, Qt::AlignCenter, badge);

    const int textLeft = r.left() + 16;
    const int textW = badgeRect.left() - 12 - textLeft;
    QFont titulo = option.font;
    titulo.setPointSizeF(titulo.pointSizeF() * 1.08);
    titulo.setBold(true);
    const QFontMetrics tm(titulo);
    p->setFont(titulo);
    p->setPen(colores::kTexto);
    const QRect tituloRect(textLeft, r.top() + 10, textW, tm.height());
    p->drawText(tituloRect, Qt::AlignLeft | Qt::AlignVCenter,
                tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textW));

    const bool promo = index.data(ArticulosListModel::PromocionRole).toBool();
    QFont sub = option.font;
    sub.setBold(promo);
    const QFontMetrics sm(sub);
    p->setFont(sub);
    p->setPen(promo ? articulo_colores::kVerde : colores::kTextoSecundario);
    const QRect subRect(textLeft, tituloRect.bottom() + 4, textW, sm.height());
    p->drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(index.data(ArticulosListModel::SubtituloRole).toString(), Qt::ElideRight, textW));

    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colores::kAzul, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(1, 1, -2, -2));
    }
    p->restore();
}

QSize ArticuloListItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Rows take the view's width (the view never scrolls sideways).
    return {1, kAlto};
}
