// The device count that decides "every device is in use": only the kinds of device a dial-up
// entry can dial through count, not the virtual private network and broadband ports the service
// lists beside them.
#include <gtest/gtest.h>
#include "support/fake_ras.h"
#include "program/engine/phonebook.h"
#include <string>
#include <vector>

TEST(DeviceKinds, OnlyDialDevicesAreCounted)
{
    struct Case {
        std::vector<std::string> Types;
        DWORD Count;
    } cases[] = {
        {{"modem"}, 1},
        {{"vpn", "modem", "PPPoE", "vpn", "vpn"}, 1},   // one modem among the miniports of a PC
        {{"vpn", "PPPoE"}, 0},
        {{"isdn", "x25", "pad", "SERIAL", "PARALLEL", "modem"}, 6},
        {{"MODEM", "Isdn", "serial"}, 3},                // the kinds are compared ignoring case
        {{"GENERIC", "FRAMERELAY", "ATM", "SONET", "SW56", "IRDA"}, 0},
        {{"modem ", "modems", "", "modemmodemmodemmodem"}, 0},   // the last fills the field, unterminated
        {{}, 0},
    };
    for (const Case& c : cases) {
        fake_ras::Install(1);
        fake_ras::SetDeviceTypes(c.Types);
        if (c.Types.empty())
            fake_ras::Install(0);
        std::string all;
        for (const std::string& t : c.Types)
            all += t + ",";
        EXPECT_EQ(c.Count, CountDialDevices()) << all;
    }
    fake_ras::Install(1);
}
