#pragma once
// The rows of the member list: SociosListModel holds the members of the page,
// SocioListItem draws each (no widget per row): a round avatar with the
// name's letter (purple when active, grey when not), the name, "DNI …" with
// " · Inactivo", and at the end a health icon ("Tiene una alerta de salud")
// and a red calendar ("Apto médico vencido"), whose tooltips show over them.
// A row reads as name, DNI and state for screen readers.

#include "models/socio_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class SociosListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { SocioIdRole = Qt::UserRole + 1, LineaRole, InicialRole, ActivoRole, AlertaRole, AptoRole };

    using QAbstractListModel::QAbstractListModel;
    void setSocios(QList<SocioModel> socios);
    const QList<SocioModel>& socios() const { return socios_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<SocioModel> socios_;
};

class SocioListItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 64;
    inline static const QString kAlerta = QStringLiteral("Tiene una alerta de salud");
    inline static const QString kApto = QStringLiteral("Apto médico vencido");

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Where the marks of a row are drawn (tooltips use the same rectangles).
    static QRect rectAlerta(const QRect& fila, const QModelIndex& index);
    static QRect rectApto(const QRect& fila, const QModelIndex& index);
};
