#include "core/widgets/primary_button.h"

#include "core/widgets/progress_ring.h"

#include <QResizeEvent>

PrimaryButton::PrimaryButton(const QString& label, QWidget* parent)
    : QPushButton(label, parent), label_(label), ring_(new ProgressRing(20, 2.5, Qt::white, this))
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
    ring_->hide();
}

void PrimaryButton::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    setText(busy ? etiquetaOcupada_ : label_);
    setEnabled(!busy);
    ring_->setVisible(busy && etiquetaOcupada_.isEmpty());
}

void PrimaryButton::setEtiquetaOcupada(const QString& etiqueta)
{
    etiquetaOcupada_ = etiqueta;
    if (busy_) {
        setText(etiquetaOcupada_);
        ring_->setVisible(etiquetaOcupada_.isEmpty());
    }
}

void PrimaryButton::resizeEvent(QResizeEvent* e)
{
    QPushButton::resizeEvent(e);
    ring_->move((width() - ring_->width()) / 2, (height() - ring_->height()) / 2);
}
