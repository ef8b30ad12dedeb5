// Runs every registered QtTest class. "kw_gui_tests Class [QtTest options]" runs one class;
// "kw_gui_tests --check-listed A B ..." fails when a registered class is not among A B ...
#include "gui/test_registry.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sorted by name, so classes run and are reported in the same order each time.
    auto tests = kw::test::registeredTests();
    std::sort(tests.begin(), tests.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });

    // Only checks the list, without running anything. Every registered class name must appear
    // among the remaining arguments, and the exit code is 1 when any is missing.
    if (argc > 1 && std::string(argv[1]) == "--check-listed") {
        int missing = 0;
        for (const auto& test : tests)
            if (std::find(argv + 2, argv + argc, test.name) == argv + argc) {
                std::fprintf(stderr, "Test class %s is not listed in tests/CMakeLists.txt\n",
                             test.name.c_str());
                ++missing;
            }
        return missing ? 1 : 0;
    }

    std::vector<char*> args(argv, argv + argc);
    // A first argument that does not start with '-' is a class name. It is removed from args so
    // that QTest sees only its own options. The exit code is 2 when no class has that name.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string only = argv[1];
        std::erase_if(tests, [&](const auto& t) { return t.name != only; });
        if (tests.empty()) {
            std::fprintf(stderr, "No test class named %s\n", only.c_str());
            return 2;
        }
        args.erase(args.begin() + 1);
    }

    int failed = 0;
    for (const auto& test : tests) {
        const auto object = test.make();
        // Every class gets the same arguments, and the count, like the exit code, is per failed
        // class, not per failed test function.
        if (QTest::qExec(object.get(), int(args.size()), args.data()) != 0)
            ++failed;
    }
    if (failed)
        std::fprintf(stderr, "%d test class(es) failed\n", failed);
    return failed ? 1 : 0;
}
