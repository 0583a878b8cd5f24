#pragma once
// The side bar of wide windows: "Inicio", a divider, then one entry per
// visible section. The current entry is highlighted and does nothing when
// pressed; another entry replaces the current screen with its section.

#include "core/navigation/app_section.h"

#include <QPushButton>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class SesionShell;

class SidebarEntry : public QPushButton {
    Q_OBJECT
public:
    SidebarEntry(const QString& label, Icono icon, QColor color, bool actual, QWidget* parent = nullptr);
    bool esActual() const { return actual_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
    bool actual_;
};

class AppSidebar : public QWidget {
    Q_OBJECT
public:
    AppSidebar(SesionShell& shell, std::optional<AppSection> current, QWidget* parent = nullptr);
    // Labels of the entries shown, "Inicio" first.
    QStringList etiquetas() const;

private:
    void reconstruir();
    void abrir(std::optional<AppSection> section);

    SesionShell& shell_;
    std::optional<AppSection> current_;
    QVBoxLayout* entries_;
};
