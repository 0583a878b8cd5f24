#pragma once
// A section that is not built yet: its frame, titled with the section's label.

#include "core/navigation/app_scaffold.h"

class PlaceholderScreen : public AppScaffold {
    Q_OBJECT
public:
    PlaceholderScreen(AppScope& scope, AppSection section, QWidget* parent = nullptr);
};
