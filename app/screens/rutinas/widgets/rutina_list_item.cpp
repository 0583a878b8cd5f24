/*
 * Backs a list view of routines. RutinasListModel keeps the list and serves three roles: the name,
 * the detail line, and an accessible text that joins the two. RutinaListItem paints each row by
 * hand from those roles at a fixed height. setRutinas replaces the whole list through a model
 * reset, so attached views drop every row and query the model again.
 */
#include "screens/rutinas/widgets/rutina_list_item.h"

#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Side of the avatar circle in pixels. The icon inside it is three fifths of this.
constexpr int kAvatar = 40;
// Horizontal inset of the avatar, the text and the bottom divider from the row's left and right
// edges.
constexpr int kMargen = 16;
}  // namespace

void RutinasListModel::setRutinas(QList<RutinaModel> rutinas)
{
    // The whole list changes at once, so a reset is used rather than per-row insert and remove
    // signals.
    beginResetModel();
    rutinas_ = std::move(rutinas);
    endResetModel();
}

int RutinasListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : int(rutinas_.size());
}

QString RutinasListModel::detalle(const RutinaModel& r)
{
    QStringList partes;
    partes << QStringLiteral("%1 ejercicios").arg(r.items.size());
    const qsizetype dias = r.dias().size();
    // A single day is left out. For example, 8 items over 3 days gives "8 ejercicios · 3 días".
    if (dias > 1) partes << QStringLiteral("%1 días").arg(dias);
    if (r.createdAt) partes << QStringLiteral("del ") + r.createdAt->date().toString(QStringLiteral("d/M/yyyy"));
    if (r.autorNombre && !r.autorNombre->trimmed().isEmpty()) partes << QStringLiteral("por ") + *r.autorNombre;
    return partes.join(QStringLiteral(" · "));
}

QVariant RutinasListModel::data(const QModelIndex& index, int role) const
{
    // An index whose row is past the end of the list gets an empty value.
    if (!index.isValid() || index.row() >= rutinas_.size()) return {};
    const RutinaModel& r = rutinas_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.nombre;
    case Qt::AccessibleTextRole: return r.nombre + QStringLiteral(", ") + detalle(r);
    case DetalleRole: return detalle(r);
    default: return {};
    }
}

QSize RutinaListItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width follows the view and the height is always kAlto (72 px).
    return QSize(option.rect.width(), kAlto);
}

void RutinaListItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected) p->fillRect(r, colores::kSeleccion);
    else if (option.state & QStyle::State_MouseOver) p->fillRect(r, colores::kEncima);
    else p->fillRect(r, Qt::white);
    p->setPen(colores::kBorde);
    // The divider is drawn on the row's bottom pixel, inset by kMargen on both sides.
    p->drawLine(r.left() + kMargen, r.bottom(), r.right() - kMargen, r.bottom());

    // The fitness avatar: the icon on a light circle.
    const QRect avatar(r.left() + kMargen, r.center().y() - kAvatar / 2, kAvatar, kAvatar);
    p->setPen(Qt::NoPen);
    p->setBrush(colores::kSeleccion);
    p->drawEllipse(avatar);
    // With kAvatar 40, lado is 24. The +1 in the rect moves the icon one pixel right and down from
    // the exact centre.
    const int lado = kAvatar * 3 / 5;
    icono(Icono::Pesa, colores::kAzul, lado)
        .paint(p, QRect(avatar.center().x() - lado / 2 + 1, avatar.center().y() - lado / 2 + 1, lado, lado));

    // Text starts 14 px right of the avatar. textW is clamped at zero so a very narrow row never
    // yields a negative width.
    const int textLeft = avatar.right() + 14;
    const int textW = qMax(0, r.right() - kMargen - textLeft);
    QFont titulo = option.font;
    titulo.setBold(true);
    p->setFont(titulo);
    p->setPen(colores::kTexto);
    const QFontMetrics fmTitulo(titulo);
    // The title sits 14 px below the row's top and the detail 14 px above its bottom. Both are
    // elided on the right to fit textW.
    p->drawText(QRect(textLeft, r.top() + 14, textW, fmTitulo.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fmTitulo.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textW));
    p->setFont(option.font);
    p->setPen(colores::kTextoSecundario);
    const QFontMetrics fm(option.font);
    p->drawText(QRect(textLeft, r.bottom() - 14 - fm.height(), textW, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(index.data(RutinasListModel::DetalleRole).toString(), Qt::ElideRight, textW));
    // Restores the pen, brush, font and antialiasing, so the view's painter is left as it was for
    // the next row.
    p->restore();
}
