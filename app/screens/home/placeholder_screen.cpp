/*
 * Builds the frame of a section with no screen of its own: an AppScaffold titled with the
 * section's label, around an empty widget.
 */
#include "screens/home/placeholder_screen.h"

#include <QLabel>

PlaceholderScreen::PlaceholderScreen(AppScope& scope, AppSection section, QWidget* parent)
    : AppScaffold(scope, appSectionEntry(section).label, new QWidget, section, parent)
{
    setObjectName(QStringLiteral("placeholder_%1").arg(static_cast<int>(section)));
}
