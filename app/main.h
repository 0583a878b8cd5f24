#pragma once
// Entry of the application logic, called by the host once its window exists.

#include "core/platform/platform.h"

#if defined(_WIN32)
#define KORVALE_APP_EXPORT __declspec(dllexport)
#else
#define KORVALE_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KORVALE_APP_EXPORT bool korvale_app_main(Platform* platform, QWidget* window,
                                                     const QStringList* arguments);
