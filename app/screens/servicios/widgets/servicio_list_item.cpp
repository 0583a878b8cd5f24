/*
 * Implements the services list model and the delegate that paints its rows. setServicios replaces
 * the whole list inside a model reset. data exposes each service under the title and custom roles:
 * detail text, price text, id and active flag. The delegate reads only those roles. It places the
 * icon on the left, measures the price and right-aligns it, then fits the title and detail into
 * the space between them, eliding any text that is too long.
 */
#include "screens/servicios/widgets/servicio_list_item.h"

#include "core/formato.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"

#include <QPainter>

namespace {
constexpr int kIcono = 26;
constexpr int kMargen = 16;
}  // namespace

void ServiciosListModel::setServicios(QList<ServicioModel> servicios)
{
    // A full reset, not row inserts, so views drop every old index before the list changes size.
    beginResetModel();
    servicios_ = std::move(servicios);
    endResetModel();
}

int ServiciosListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, and every item has none.
    return parent.isValid() ? 0 : int(servicios_.size());
}

QString ServiciosListModel::titulo(const ServicioModel& s)
{
    return s.activo ? s.nombre : s.nombre + QStringLiteral(" (inactivo)");
}

QString ServiciosListModel::detalle(const ServicioModel& s)
{
    return s.textoDuracion() + QStringLiteral(" · ") + s.textoLimite();
}

QVariant ServiciosListModel::data(const QModelIndex& index, int role) const
{
    // A row past the end yields an empty QVariant, like any unhandled role.
    if (!index.isValid() || index.row() >= servicios_.size()) return {};
    const ServicioModel& s = servicios_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return titulo(s);
    case Qt::AccessibleTextRole:
        // Screen readers get one phrase with the title, detail and price, joined by commas.
        return QStringList{titulo(s), detalle(s), pesosPlano(s.precio)}.join(QStringLiteral(", "));
    case ServicioIdRole: return s.id;
    case DetalleRole: return detalle(s);
    case PrecioRole: return pesosPlano(s.precio);
    case ActivoRole: return s.activo;
    default: return {};
    }
}

QSize ServicioListItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row is kAlto (64) px tall; its width follows the view.
    return QSize(option.rect.width(), kAlto);
}

void ServicioListItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect r = option.rect;
    // The selection colour wins over hover; otherwise the row is painted white.
    if (option.state & QStyle::State_Selected) p->fillRect(r, colores::kSeleccion);
    else if (option.state & QStyle::State_MouseOver) p->fillRect(r, colores::kEncima);
    else p->fillRect(r, Qt::white);
    p->setPen(colores::kBorde);
    p->drawLine(r.left() + kMargen, r.bottom(), r.right() - kMargen, r.bottom());

    const bool activo = index.data(ServiciosListModel::ActivoRole).toBool();
    // The 26 px icon is centred vertically: its top is the row's centre minus 13.
    const QRect icon(r.left() + kMargen, r.center().y() - kIcono / 2, kIcono, kIcono);
    icono(Icono::Pesa, activo ? colores::kAzul : colores::kTextoTenue, kIcono).paint(p, icon);

    QFont precioFont = option.font;
    precioFont.setBold(true);
    precioFont.setPointSizeF(precioFont.pointSizeF() * 1.08);
    const QString precio = index.data(ServiciosListModel::PrecioRole).toString();
    // The price is measured first so the text column can end 12 px before it. For example, with a
    // row from 0 to 400 and a price 60 px wide, the price starts at 324. The text starts at 55 (16
    // margin + 26 icon + 14 - 1) and is 257 px wide.
    const int anchoPrecio = QFontMetrics(precioFont).horizontalAdvance(precio);
    const QRect rectPrecio(r.right() - kMargen - anchoPrecio, r.top(), anchoPrecio, r.height());
    p->setFont(precioFont);
    p->setPen(colores::kTexto);
    p->drawText(rectPrecio, Qt::AlignVCenter | Qt::AlignRight, precio);

    const int textLeft = icon.right() + 14;
    // qMax keeps the width from going negative when the price takes up almost the whole row.
    const int textW = qMax(0, rectPrecio.left() - 12 - textLeft);
    QFont titulo = option.font;
    titulo.setBold(true);
    p->setFont(titulo);
    p->setPen(activo ? colores::kTexto : colores::kTextoApagado);
    const QFontMetrics fmTitulo(titulo);
    p->drawText(QRect(textLeft, r.top() + 12, textW, fmTitulo.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fmTitulo.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textW));
    p->setFont(option.font);
    p->setPen(colores::kTextoSecundario);
    const QFontMetrics fm(option.font);
    p->drawText(QRect(textLeft, r.bottom() - 12 - fm.height(), textW, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(index.data(ServiciosListModel::DetalleRole).toString(), Qt::ElideRight, textW));
    // Undoes the font, pen and render hint changes so the next row starts from the view's painter
    // state.
    p->restore();
}
