#include "support/test_registry.h"

#include <QApplication>
#include <QtTest>

#include <vector>

std::vector<std::function<std::unique_ptr<QObject>()>>& TestRegistry::all()
{
    static std::vector<std::function<std::unique_ptr<QObject>()>> tests;
    return tests;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvale-tests"));
    // QtTest's crash handler is installed by the first class only: installed
    // again by a later one, a crash there is caught over and over and looks
    // like a hang until the time-out, instead of failing at once.
    std::vector<char*> args(argv, argv + argc);
    char sinManejador[] = "-nocrashhandler";
    int failures = 0;
    bool primera = true;
    for (const auto& make : TestRegistry::all()) {
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
        if (primera) {
            args.push_back(sinManejador);
            primera = false;
        }
    }
    return failures == 0 ? 0 : 1;
}
