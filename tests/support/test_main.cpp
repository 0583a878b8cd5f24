#include "support/test_registry.h"

#include <QApplication>
#include <QtTest>

std::vector<std::function<std::unique_ptr<QObject>()>>& TestRegistry::all()
{
    static std::vector<std::function<std::unique_ptr<QObject>()>> tests;
    return tests;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvale-tests"));
    int failures = 0;
    for (const auto& make : TestRegistry::all()) {
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
