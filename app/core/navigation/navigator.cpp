#include "core/navigation/navigator.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("navigator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
}

QWidget* Navigator::top() const
{
    return pages_.isEmpty() ? nullptr : pages_.last().data();
}

bool Navigator::contains(const QWidget* page) const
{
    for (const auto& p : pages_)
        if (p == page) return true;
    return false;
}

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> out;
    for (const auto& p : pages_) out.append(p.data());
    return out;
}

Navigator* Navigator::of(const QWidget* w)
{
    for (QObject* o = w ? w->parent() : nullptr; o; o = o->parent())
        if (auto* nav = qobject_cast<Navigator*>(o)) return nav;
    return nullptr;
}

void Navigator::mostrar(QWidget* page)
{
    stack_->setCurrentWidget(page);
    // Keyboard focus moves into the new page.
    QPointer<QWidget> guard(page);
    QTimer::singleShot(0, page, [guard] {
        if (!guard || !guard->isVisible()) return;
        QWidget* f = guard->focusWidget();
        if (!f || !f->isVisible()) {
            if (guard->focusPolicy() != Qt::NoFocus || guard->focusProxy()) guard->setFocus();
            else guard->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        }
    });
    Q_EMIT topChanged(page);
}

void Navigator::quitar(QWidget* page)
{
    if (!page) return;
    stack_->removeWidget(page);
    page->hide();
    page->deleteLater();
}

void Navigator::push(QWidget* page)
{
    pages_.append(page);
    stack_->addWidget(page);
    mostrar(page);
}

void Navigator::pushReplacement(QWidget* page)
{
    QPointer<QWidget> old = pages_.isEmpty() ? nullptr : pages_.takeLast();
    pages_.append(page);
    stack_->addWidget(page);
    mostrar(page);
    quitar(old);
}

void Navigator::pop()
{
    if (pages_.size() < 2) return;
    QPointer<QWidget> old = pages_.takeLast();
    mostrar(pages_.last());
    quitar(old);
}

void Navigator::pushAndRemoveUntil(QWidget* page, const std::function<bool(QWidget*)>& keep)
{
    QList<QPointer<QWidget>> removed;
    while (!pages_.isEmpty() && !(pages_.last() && keep(pages_.last()))) removed.append(pages_.takeLast());
    pages_.append(page);
    stack_->addWidget(page);
    mostrar(page);
    for (const auto& p : removed) quitar(p);
}
