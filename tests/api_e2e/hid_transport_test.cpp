// The console's HID interface as the device-owning process uses it, and a client in C.
#include <gtest/gtest.h>

#include <QJsonObject>

#include <string>
#include <vector>

#include "api_e2e/support/ChildProgram.h"
#include "api_e2e/support/ClientProcess.h"
#include "api_e2e/support/VirtualConsoleFixture.h"

namespace vxt::test {
namespace {

using namespace std::chrono_literals;

class HidTransportTest : public VirtualConsoleFixture {};

TEST_F(HidTransportTest, OwnerOpensTheConsoleAndSendsTheStartReport) {
  QJsonObject before = state();
  EXPECT_EQ(before["hidReaders"].toInt(), 0);
  EXPECT_EQ(before["outputReports"].toInteger(), 0);
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  // Report number 0 stays out of what the device receives, as usbhid sends it.
  EXPECT_EQ(state()["lastOutputReport"].toString(), "30 00 00 00");
  // A raw report with bytes beyond the fourth is the same button.
  ASSERT_EQ(console({"report", "00", "80", "09", "05", "7f", "01"}), 0);
  EXPECT_EQ(c.wait(2), (std::vector<Note>{{1, kPanelMessage, VXT_NOTIFY_MASK_LEFT_VOICE, 0},
                                          {1, kPanelMessage, VXT_NOTIFY_BUTTON, 8}}));
  ASSERT_EQ(console({"report", "00", "80", "08", "12"}), 0);  // no such button
  EXPECT_EQ(c.collect(300ms), std::vector<Note>{});
}

TEST_F(HidTransportTest, OnlyTheOwnerReadsTheConsole) {
  ClientProcess a, b;
  ASSERT_EQ(a.open(kPanelMessage).result, VXT_OK);
  ASSERT_EQ(b.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  press("mask-left-voice");
  // One reader, one dispatch: every client hears the button once.
  EXPECT_EQ(lastOf(b.wait(2)), (Note{2, kPanelMessage, VXT_NOTIFY_BUTTON, 8}));
  EXPECT_EQ(b.collect(300ms), std::vector<Note>{});
  EXPECT_EQ(state()["hidReaders"].toInt(), 1);
}

TEST_F(HidTransportTest, UnplugWhileTheInputThreadWaitsEndsCleanly) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kPanelMessage, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  ASSERT_EQ(console({"plug"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kPanelMessage, VXT_NOTIFY_DEVICE_READY, 0}}));
  ASSERT_TRUE(waitForDeviceOpened(2));
  ASSERT_EQ(console({"unplug"}), 0);
  EXPECT_EQ(c.wait(1), (std::vector<Note>{{1, kPanelMessage, VXT_NOTIFY_DEVICE_REMOVED, 0}}));
  EXPECT_EQ(c.close(1), VXT_OK);
  EXPECT_TRUE(c.exit());
}

TEST_F(HidTransportTest, ClosingWhileTheInputThreadWaitsEndsCleanly) {
  ClientProcess c;
  ASSERT_EQ(c.open(kPanelMessage).result, VXT_OK);
  ASSERT_TRUE(waitForDeviceOpened(1));
  EXPECT_EQ(c.close(1), VXT_OK);
  EXPECT_TRUE(waitForState([](const QJsonObject& s) { return s["hidReaders"].toInt() == 0; }));
  EXPECT_TRUE(c.exit());
}

TEST_F(HidTransportTest, ClientWrittenInC) {
  ProgramOutput run = runProgram({VXT_C_CLIENT, "-3"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(item(state(), 16, 2), -3);
}

}  // namespace
}  // namespace vxt::test
