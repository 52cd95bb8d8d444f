// The gadget file system's endpoint files and what open says where it cannot be had.
// Serving a device through it needs a kernel with a device controller: the lab's suite.
#include "platform/usb/GadgetFs.h"

#include <gtest/gtest.h>

using namespace vxt::platform;

TEST(GadgetFs, EndpointNumbersAndTheInterruptInEndpoint) {
  EXPECT_EQ(gadgetEndpointNumber("ep5in-int"), 5);
  EXPECT_EQ(gadgetEndpointNumber("ep15in-int"), 15);
  EXPECT_EQ(gadgetEndpointNumber("ep1in"), 1);
  for (const char* name : {"dummy_udc", "ep-a", "ep0", "ep16in", "ep", "in5"}) EXPECT_FALSE(gadgetEndpointNumber(name));

  struct Case {
    std::vector<std::string> names;
    std::string chosen;
  };
  // dummy_hcd's fixed endpoints, a controller with plain numbered ones, and none fit.
  for (const Case& c : std::vector<Case>{
           {{"ep1in-bulk", "ep2out-bulk", "ep5in-int", "ep10in-int", "ep-a"}, "ep5in-int"},
           {{"ep1out", "ep1in", "ep2in"}, "ep1in"},
           {{"ep1in-bulk", "ep2out-bulk", "ep-a", "ep-b"}, ""},
           {{}, ""},
       })
    EXPECT_EQ(findInterruptInEndpoint(c.names), c.chosen);
}

TEST(GadgetFs, OpenSaysWhyWhereTheKernelHasNone) {
  const std::string why = GadgetFsDevice::unavailableReason("/dev/gadget");
  if (why.empty()) GTEST_SKIP() << "this kernel has the gadget file system and a controller";
  std::string reason;
  const std::vector<uint8_t> none;
  EXPECT_FALSE(GadgetFsDevice::open("/dev/gadget", none, none, reason));
  EXPECT_EQ(reason, why);
}
