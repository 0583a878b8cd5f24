#pragma once
// The rows of a member's routines: RutinasListModel holds the routines,
// RutinaListItem draws each as a card (no widget per row): a fitness avatar,
// the name in bold and below it the line of counts, date and author
// ("8 ejercicios · 2 días · del 5/3/2026 · por Lucía").

#include "models/rutina_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class RutinasListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { DetalleRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    void setRutinas(QList<RutinaModel> rutinas);
    const QList<RutinaModel>& rutinas() const { return rutinas_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The count of exercises; the count of days when more than one; "del" and
    // the creation date without leading zeros when known; "por" and the
    // author when known; joined with " · ".
    static QString detalle(const RutinaModel& r);

private:
    QList<RutinaModel> rutinas_;
};

class RutinaListItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 72;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
