// Feeds arbitrary bytes to the communication parameters reader and checks that every value it
// read is written and read back unchanged.
#include "core/params/par_gen.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const kw::params::ParGenLoad load = kw::params::parseParGen(bytes, "ParGen.xml");
    const kw::params::ParGen& values = load.values;
    if (!load.ok() && values.documentText() != kw::params::ParGen().documentText())
        std::abort(); // a file that is not XML shows the defaults

    const kw::params::ParGenLoad back = kw::params::parseParGen(values.documentText());
    if (!back.ok())
        std::abort();
    for (const kw::params::ElementInfo& i : kw::params::elements())
        if (back.values.valueText(i.element) != values.valueText(i.element) ||
            back.values.position(i.element) != values.position(i.element))
            std::abort();
    return 0;
}
