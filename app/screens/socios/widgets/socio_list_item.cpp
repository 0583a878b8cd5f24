#include "screens/socios/widgets/socio_list_item.h"

#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "screens/socios/socios_formato.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kIcono = 22;
constexpr int kMargen = 16;
}  // namespace

void SociosListModel::setSocios(QList<SocioModel> socios)
{
    beginResetModel();
    socios_ = std::move(socios);
    endResetModel();
}

int SociosListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(socios_.size());
}

QVariant SociosListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= socios_.size()) return {};
    const SocioModel& s = socios_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return s.nombre;
    case Qt::AccessibleTextRole: {
        QStringList partes{s.nombre, QStringLiteral("DNI ") + s.dni,
                           s.activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo")};
        if (s.alertaSalud) partes << SocioListItem::kAlerta;
        if (s.aptoVencido) partes << SocioListItem::kApto;
        return partes.join(QStringLiteral(", "));
    }
    case SocioIdRole: return s.id;
    case LineaRole: return socios_ui::lineaDni(s);
    case InicialRole: return socios_ui::inicialDeSocio(s.nombre);
    case ActivoRole: return s.activo;
    case AlertaRole: return s.alertaSalud;
    case AptoRole: return s.aptoVencido;
    default: return {};
    }
}

QRect SocioListItem::rectApto(const QRect& fila, const QModelIndex& index)
{
    if (!index.data(SociosListModel::AptoRole).toBool()) return {};
    return QRect(fila.right() - kMargen - kIcono, fila.center().y() - kIcono / 2, kIcono, kIcono);
}

QRect SocioListItem::rectAlerta(const QRect& fila, const QModelIndex& index)
{
    if (!index.data(SociosListModel::AlertaRole).toBool()) return {};
    const QRect apto = rectApto(fila, index);
    const int derecha = apto.isNull() ? fila.right() - kMargen : apto.left() - 8;
    return QRect(derecha - kIcono, fila.center().y() - kIcono / 2, kIcono, kIcono);
}

void SocioListItem::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected) p->fillRect(r, colores::kSeleccion);
    else if (option.state & QStyle::State_MouseOver) p->fillRect(r, colores::kEncima);
    else p->fillRect(r, Qt::white);
    p->setPen(colores::kBorde);
    p->drawLine(r.left() + kMargen, r.bottom(), r.right() - kMargen, r.bottom());

    // The avatar.
    const int diametro = 40;
    const QRect avatar(r.left() + kMargen, r.center().y() - diametro / 2, diametro, diametro);
    const bool activo = index.data(SociosListModel::ActivoRole).toBool();
    p->setPen(Qt::NoPen);
    p->setBrush(activo ? colores::kMorado : colores::kTextoTenue);
    p->drawEllipse(avatar);
    QFont letra = option.font;
    letra.setBold(true);
    letra.setPixelSize(18);
    p->setFont(letra);
    p->setPen(Qt::white);
    p->drawText(avatar, Qt::AlignCenter, index.data(SociosListModel::InicialRole).toString());

    // The marks at the end.
    const QRect alerta = rectAlerta(r, index);
    const QRect apto = rectApto(r, index);
    if (!alerta.isNull()) icono(Icono::Salud, colores::kAlerta, kIcono).paint(p, alerta);
    if (!apto.isNull()) icono(Icono::CalendarioCruz, colores::kError, kIcono).paint(p, apto);
    int derecha = r.right() - kMargen;
    if (!apto.isNull()) derecha = apto.left() - 8;
    if (!alerta.isNull()) derecha = alerta.left() - 8;

    const int textLeft = avatar.right() + 14;
    const int textW = qMax(0, derecha - 8 - textLeft);
    QFont titulo = option.font;
    titulo.setBold(true);
    titulo.setPointSizeF(titulo.pointSizeF() * 1.08);
    const QFontMetrics tm(titulo);
    p->setFont(titulo);
    p->setPen(colores::kTexto);
    const QRect tituloRect(textLeft, r.top() + 11, textW, tm.height());
    p->drawText(tituloRect, Qt::AlignLeft | Qt::AlignVCenter,
                tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textW));
    const QFontMetrics sm(option.font);
    p->setFont(option.font);
    p->setPen(colores::kTextoSecundario);
    const QRect lineaRect(textLeft, tituloRect.bottom() + 3, textW, sm.height());
    p->drawText(lineaRect, Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(index.data(SociosListModel::LineaRole).toString(), Qt::ElideRight, textW));

    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colores::kAzul, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(1, 1, -2, -2));
    }
    p->restore();
}

QSize SocioListItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {1, kAlto};
}

bool SocioListItem::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        QString texto;
        if (rectAlerta(option.rect, index).contains(event->pos())) texto = kAlerta;
        else if (rectApto(option.rect, index).contains(event->pos())) texto = kApto;
        if (!texto.isEmpty()) {
            QToolTip::showText(event->globalPos(), texto, view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
