#pragma once
// The rows of the services list: ServiciosListModel holds the services,
// ServicioListItem draws each (no widget per row): a fitness icon, the name
// with " (inactivo)" for an inactive service, below it the duration and the
// limit ("1 mes · Ingresos ilimitados"), and the price in bold at the end.

#include "models/servicio_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class ServiciosListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { ServicioIdRole = Qt::UserRole + 1, DetalleRole, PrecioRole, ActivoRole };

    using QAbstractListModel::QAbstractListModel;
    void setServicios(QList<ServicioModel> servicios);
    const QList<ServicioModel>& servicios() const { return servicios_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // "Pase libre (inactivo)", "1 mes · 8 ingresos en total".
    static QString titulo(const ServicioModel& s);
    static QString detalle(const ServicioModel& s);

private:
    QList<ServicioModel> servicios_;
};

class ServicioListItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 64;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
