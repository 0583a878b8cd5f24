#pragma once
// A home tile: the section's icon in an accent-tinted square and its label on
// one line (cut with an ellipsis).

#include "core/navigation/app_section.h"

#include <QPushButton>

class AccesoSeccion : public QPushButton {
    Q_OBJECT
public:
    explicit AccesoSeccion(const AppSectionEntry& entry, QWidget* parent = nullptr);
    AppSection section() const { return section_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    // Enter opens the tile too (Space does already).
    void keyPressEvent(QKeyEvent* e) override;

private:
    AppSection section_;
    QString label_;
    QIcon icon_;
    QColor color_;
};
