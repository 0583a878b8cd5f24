#pragma once
// The first screen of each section. Sections not built yet open a placeholder.

#include "core/navigation/app_section.h"

class AppScope;
class QWidget;

QWidget* pantallaDeSeccion(AppScope& scope, AppSection section);
