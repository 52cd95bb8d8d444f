#pragma once
#include <cstdint>

#include "applet/CplProtocol.h"

namespace vxt::applet {

// The reusable base of a Control Panel applet. A module holds one process-wide
// instance (a static object); its constructor registers it, so that the CPlApplet
// entry finds it through dispatch(). Each operation answers one message; the base
// behaviour is that of an applet showing one icon and doing nothing on a double-click.
class CplApplet {
 public:
  CplApplet();
  virtual ~CplApplet();
  CplApplet(const CplApplet&) = delete;
  CplApplet& operator=(const CplApplet&) = delete;

  virtual int32_t DblClk(CPLHWND window, intptr_t lParam1, intptr_t lParam2);
  virtual int32_t Exit();
  virtual int32_t GetCount();
  virtual int32_t Init();
  // Fills a record of the right size with everything else zero or empty.
  virtual int32_t NewInquire(intptr_t applet, NEWCPLINFOA& info);
  virtual int32_t Select(intptr_t lParam1, intptr_t lParam2);
  virtual int32_t Stop(intptr_t lParam1, intptr_t lParam2);

  // The registered instance, or null.
  static CplApplet* instance();
  // One message of the protocol, given to the registered instance.
  static int32_t dispatch(CPLHWND window, uint32_t message, intptr_t lParam1, intptr_t lParam2);
};

}  // namespace vxt::applet
