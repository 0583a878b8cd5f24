#include "core/widgets/vaciar_layout.h"

#include <QLayout>
#include <QWidget>

void vaciarLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) vaciarLayout(l);
        delete item;
    }
}
