#include "core/widgets/snack_bar.h"

#include "core/theme/app_theme.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

const char* const kNombre = "snackBar";

// Keeps the message at the bottom centre of its window while it is resized.
class Colocador : public QObject {
public:
    Colocador(QLabel* label, QWidget* window) : QObject(label), label_(label)
    {
        window->installEventFilter(this);
        colocar(window);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) colocar(static_cast<QWidget*>(o));
        return false;
    }
    void colocar(QWidget* window)
    {
        const int maxWidth = qMin(560, window->width() - 32);
        label_->setMaximumWidth(maxWidth);
        label_->adjustSize();
        const int w = qMin(maxWidth, qMax(label_->sizeHint().width(), 240));
        label_->resize(w, label_->heightForWidth(w) > 0 ? label_->heightForWidth(w) : label_->sizeHint().height());
        label_->move((window->width() - label_->width()) / 2, window->height() - label_->height() - 24);
        label_->raise();
    }

private:
    QLabel* label_;
};

}  // namespace

namespace snack_bar {

QLabel* actual(QWidget* w)
{
    if (!w) return nullptr;
    return w->window()->findChild<QLabel*>(QLatin1String(kNombre), Qt::FindDirectChildrenOnly);
}

void mostrar(QWidget* screen, const QString& text)
{
    if (!screen || !screen->isVisible()) return;
    QWidget* window = screen->window();
    if (QLabel* old = actual(window)) {
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto* label = new QLabel(text, window);
    label->setTextFormat(Qt::PlainText);  // messages may quote what was typed
    label->setObjectName(QLatin1String(kNombre));
    label->setWordWrap(true);
    label->setAccessibleName(text);
    label->setAttribute(Qt::WA_StyledBackground, true);
    // Its own look: the window it floats over may carry no style sheet.
    label->setStyleSheet(app_theme::hojaSnackBar());
    new Colocador(label, window);
    label->show();
    QAccessibleEvent ev(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
    QPointer<QLabel> guard(label);
    QTimer::singleShot(kDuracionMs, label, [guard] {
        if (guard) guard->deleteLater();
    });
}

}  // namespace snack_bar
