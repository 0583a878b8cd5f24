#include "main.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

bool korvale_app_main(Platform* platform, QWidget* window, const QStringList* arguments)
{
    Q_UNUSED(arguments);
    if (!platform || !window) {
        std::fputs("korvale: the application was started without its host services.\n", stderr);
        return false;
    }
    auto* scope = new AppScope(*platform, ApiClient::configuredBaseUrl(), window);
    Q_UNUSED(scope);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* placeholder = new QLabel(QStringLiteral("Korvale"), window);
    placeholder->setObjectName(QStringLiteral("placeholderRoot"));
    placeholder->setAlignment(Qt::AlignCenter);
    layout->addWidget(placeholder);
    return true;
}
