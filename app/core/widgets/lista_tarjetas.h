#pragma once
// The card list of list screens: a model/view list whose delegate draws one
// card per row, scrolled by pixel, one row selected, the pointer tracked for
// the hover state, no frame, styled by the "lista" role. The caller sets its
// delegate and what activating (Enter) or clicking a row does.
//
// bajarALaLista: the down arrow in a list screen's search field moves the
// keyboard into the list, on its first row (nothing while the list is empty).

class QAbstractItemModel;
class QLineEdit;
class QListView;
class QString;
class QWidget;

QListView* listaDeTarjetas(QAbstractItemModel* modelo, const QString& nombre, const QString& nombreAccesible,
                           QWidget* parent = nullptr);
void bajarALaLista(QLineEdit* buscador, QListView* lista);
