// Lets several QtTest classes in separate files run from one executable: each file registers
// its class with KW_GUI_TEST(ClassName), and main() runs them all.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kw::test {

struct RegisteredTest {
    std::string name;
    std::function<std::unique_ptr<QObject>()> make;
};

inline std::vector<RegisteredTest>& registeredTests() {
    static std::vector<RegisteredTest> tests;
    return tests;
}

inline bool registerTest(std::string name, std::function<std::unique_ptr<QObject>()> make) {
    registeredTests().push_back({std::move(name), std::move(make)});
    return true;
}

} // namespace kw::test

#define KW_GUI_TEST(Class)                                                                         \
    [[maybe_unused]] static const bool kw_registered_##Class =                                     \
        kw::test::registerTest(#Class, [] { return std::make_unique<Class>(); });
