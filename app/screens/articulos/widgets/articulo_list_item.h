#pragma once
// One row of the article list, drawn by a delegate over ArticulosListModel
// (no widget per row): the description; the brand and price joined with
// " · " (bold green while a promotion is in force); the stock badge at the
// right, bold in the stock colour over the same colour at 15 % opacity.

#include "models/articulo_model.h"

#include <QAbstractListModel>
#include "core/theme/app_theme.h"

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

namespace articulo_colores {
// The stock colours (defined by the theme).
inline const QColor& kVerde = colores::kExito;
inline const QColor& kRojo = colores::kPeligro;
inline const QColor& kAmbar = colores::kAlerta;
inline const QColor& kGris = colores::kTextoTenue;  // no stock figure
}  // namespace articulo_colores

// "Marca · $1234.50", or "$1500.00 → $1200.00" while a promotion is in force.
QString subtituloArticulo(const ArticuloModel& a);
// "Stock: 3", "Stock: -", "Stock: 3 / mín. 2".
QString textoBadgeStock(const ArticuloModel& a);
QColor colorStock(const ArticuloModel& a);

class ArticulosListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { ArticuloRole = Qt::UserRole + 1, SubtituloRole, BadgeRole, ColorStockRole, PromocionRole };

    using QAbstractListModel::QAbstractListModel;
    // Replaces the rows; no more follow until setHayMas says so.
    void setArticulos(QList<ArticuloModel> articulos);
    // Appends the next stretch below the rows shown.
    void agregarArticulos(const QList<ArticuloModel>& mas);
    const QList<ArticuloModel>& articulos() const { return articulos_; }
    // Whether more rows follow (the view asks for them as it scrolls to the
    // end: masPedidas, once until the next setHayMas or setArticulos).
    void setHayMas(bool hayMas);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    void masPedidas();

private:
    QList<ArticuloModel> articulos_;
    bool hayMas_ = false;
    bool pedidas_ = false;
};

// The delegate that draws each row (ArticuloListItem); activating a row is
// the view's activated signal.
class ArticuloListItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 64;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
