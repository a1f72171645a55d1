/*
 * Runs a table of addresses through OpenAddress and checks which of them reach the installed
 * driver. Each row is judged by the return value, the driver's calls, the service's own record and
 * the number of warnings, which must all agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"

namespace device_services_test {

TEST(DeviceServicesTest, OnlyPlainHttpAndHttpsAddressesReachTheDriver) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/terms", true},
        {"http://example.org", true},
        {"HTTPS://example.org/Privacy", true},  // schemes ignore case
        {"https://", false},                    // nothing after the scheme
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n; rm -rf ~", false},
        {" https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A new world for each row keeps addresses recorded by one row out of the next.
        engine::World world;
        engine::DeviceServices& device = engine::DeviceServices::Of(world);
        std::vector<std::string> driven;
        device.SetAddressDriver([&](const std::string& a) { driven.push_back(a); });
        const engine::LogCapture log;
        EXPECT_EQ(device.OpenAddress(c.address), c.opened);
        // An accepted address is expected unchanged, upper-case scheme included, and a refused one
        // leaves both lists empty.
        const std::vector<std::string> expected = c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{};
        EXPECT_EQ(driven, expected);
        EXPECT_EQ(device.openedAddresses(), expected);
        // A refusal logs exactly one warning, and an accepted address logs none.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.opened ? 0 : 1);
    }
}

}  // namespace device_services_test
