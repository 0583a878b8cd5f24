#pragma once
// The page stack: push a screen over the current one, replace the current one,
// close it, or push one and remove those below it. Removed pages are deleted.
// Overlays (snack bar, gates) live above the navigator, not in it.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    void push(QWidget* page);
    // Replaces the top page (the stack does not grow).
    void pushReplacement(QWidget* page);
    // Closes the top page; the last page is never closed.
    void pop();
    // Pushes page, then removes every page below it for which keep returns false
    // (from the top down, stopping at the first kept one).
    void pushAndRemoveUntil(QWidget* page, const std::function<bool(QWidget*)>& keep);

    QWidget* top() const;
    int depth() const { return pages_.size(); }
    bool contains(const QWidget* page) const;
    bool isTop(const QWidget* page) const { return page && top() == page; }
    QList<QWidget*> pages() const;

    // The navigator that holds w (w or one of its ancestors is a page).
    static Navigator* of(const QWidget* w);

Q_SIGNALS:
    void topChanged(QWidget* top);

private:
    void mostrar(QWidget* page);
    void quitar(QWidget* page);

    QStackedWidget* stack_;
    QList<QPointer<QWidget>> pages_;
};
